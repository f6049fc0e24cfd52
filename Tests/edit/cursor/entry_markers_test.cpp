#include "edit/cursor/entry_markers.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "support/editor_test.h"

namespace {

const KeptGlobals kKept(gEntryMarkersOn);

class EntryMarkers : public EditorTest {
protected:
    EntryMarkers() { run(L"[def hit=[%@hit='%@hit%Line,%Column;']][set entry 〔〕 [hit] ;; not the macro]"); }

    static std::wstring hits() {
        const std::wstring seen = value(L"%@hit");
        run(L"[%@hit='']");
        return seen;
    }
};

TEST_F(EntryMarkers, NextEntryWalksTheBlanksOfALetter) {
    set_text(L"敬啟者 〔〕：\n貴公司〔〕與〔〕\n敬祝");
    run(L"[%@hit='']");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(run(L"[next entry]"), L"");
    EXPECT_EQ(hits(), L"1,8;2,7;2,13;");
    EXPECT_EQ(value(L"%Line"), L"2");
    EXPECT_EQ(value(L"%Column"), L"13");
    EXPECT_EQ(value(L"%IsSetEntry"), L"1");
}

TEST_F(EntryMarkers, NextEntryFromTheCommandLineGoesIntoTheText) {
    set_text(L"ab〔〕cd〔〕");
    run(L"[%@hit=''][cursor command]'x'");
    ASSERT_EQ(run(L"[next entry][cursor command][next entry]"), L"");
    EXPECT_EQ(hits(), L"1,3;1,9;");
    EXPECT_EQ(value(L"%InCommand"), L"0");
    EXPECT_EQ(gCurrentDocument->commandLine, L"x");
}

TEST_F(EntryMarkers, LandingInsideAMarkerGoesToItsStart) {
    set_text(L"ab〔〕cd");
    run(L"[%@hit='']");
    run(L"[right 3]");
    EXPECT_EQ(value(L"%Column"), L"3");
    EXPECT_EQ(hits(), L"1,3;");
    run(L"[next entry]");
    EXPECT_EQ(hits(), L"");
    EXPECT_EQ(value(L"%Column"), L"3");
}

TEST_F(EntryMarkers, MovingLeftOntoAMarkerRunsItsMacro) {
    set_text(L"ab〔〕cd");
    run(L"[end line][%@hit=''][left 3]");
    EXPECT_EQ(hits(), L"1,3;");
    EXPECT_EQ(value(L"%Column"), L"3");
}

TEST_F(EntryMarkers, OnlyGotoFillsInTheMarkerOfTheLineItFinds) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[find nonblank line]", L""},
        {L"[goto nonblank line]", L"2,1;"},
    };
    for (const auto& [macro, seen] : cases) {
        set_text(L"\n〔〕x");
        run(L"[%@hit='']");
        ASSERT_EQ(run(macro), L"");
        EXPECT_EQ(hits(), seen) << printable(macro);
    }
}

TEST_F(EntryMarkers, AFileOpensWithTheCursorInTheText) {
    write_file(L"letter.txt", "x〔〕\r\n");
    Document& before = *gCurrentDocument;
    before.inCommandLine = true;
    ASSERT_EQ(run(concat(L"[e ", path(L"letter.txt"), L"]")), L"");
    EXPECT_FALSE(before.inCommandLine);
}

TEST_F(EntryMarkers, AProfileIsNotFilledIn) {
    set_text(L"x〔〕");
    ASSERT_EQ(run(L"[n form.pro]"), L"");
    run(L"[%@hit=''][next entry]");
    EXPECT_EQ(hits(), L"");
    run(L"[set entry off]");
    EXPECT_EQ(value(L"%IsSetEntry"), L"0");
    EXPECT_EQ(run(concat(L"[set entry ", std::wstring(128, L'x'), L" [hit]]")), L"Key/SetEntryError");
}

} // namespace
