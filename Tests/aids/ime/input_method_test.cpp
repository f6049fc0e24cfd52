#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/ime/input_methods.h"
#include "aids/ime/native_mode.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "macro/interpreter/definitions.h"
#include "macro/ui/menus.h"
#include "screen/app/main_window.h"
#include "support/macro_test.h"

namespace {

// The conversion mode that the fake compartment keeps; none when the text services are missing.
std::optional<DWORD> gMode;

class InputMode : public MacroTest {
protected:
    InputMode() { gMode = 0; }
    ScopedValue<InputModeCompartment> compartment_{gInputModeCompartment,
                                                   {[] { return gMode; }, [](DWORD value) { gMode = value; }}};
};

TEST_F(InputMode, OnlyTheNativeModeAloneReadsAsOn) {
    for (const auto& [mode, chinese] : std::initializer_list<std::pair<std::optional<DWORD>, bool>>{
             {1, true}, {0, false}, {9, false}, {std::nullopt, false}}) {
        gMode = mode;
        EXPECT_EQ(value(L"%InputChinese"), chinese ? L"1" : L"0");
    }
    gMode = 8;
    run(L"[set input c]");
    EXPECT_EQ(gMode, 9u);
    run(L"[set input english]");
    EXPECT_EQ(gMode, 8u);
    run(L"[set input x]");
    EXPECT_EQ(gMode, 8u);
}

TEST_F(InputMode, PopRestoresOnlyAModeThatWasOnAndCountsPastNine) {
    gMode = 1;
    for (int push = 0; push < 10; ++push)
        run(L"[push input]");
    gMode = 0;
    run(L"[pop input]"); // the tenth: only counted
    EXPECT_EQ(gMode, 0u);
    run(L"[pop input]");
    EXPECT_EQ(gMode, 1u);
    gMode = 0;
    run(L"[push input]");
    gMode = 1;
    run(L"[pop input]"); // it was off: nothing is switched
    EXPECT_EQ(gMode, 1u);
    for (int pop = 0; pop < 9; ++pop)
        run(L"[pop input]");
    gMode = 0;
    run(L"[pop input]"); // one too many
    EXPECT_EQ(gMode, 0u);
}

TEST_F(InputMode, TheCommandLineAndXdefsTakeTheNativeModeAwayAndGiveItBack) {
    gMode = 1;
    press(L"esc");
    EXPECT_EQ(gMode, 0u);
    press(L"esc");
    EXPECT_EQ(gMode, 1u);
    run(L"[set forcechinese on]");
    press(L"esc");
    gMode = 0;
    press(L"esc");
    EXPECT_EQ(gMode, 1u);
    run(L"[set forcechinese off]");
    run(L"[xdef f9=[null]]");
    EXPECT_EQ(gMode, 0u);
    free_key_xdefs();
    EXPECT_EQ(gMode, 1u);
}

struct FakeProfiles {
    static inline std::vector<std::wstring> enabled;
    static inline std::wstring active;
};

class InputMethods : public MacroTest {
protected:
    ScopedValue<InputMethodProfiles> profiles_{gInputMethodProfiles,
                                               {[] { return FakeProfiles::enabled; },
                                                [](std::wstring_view description) {
                                                    FakeProfiles::active = description;
                                                    return true;
                                                }}};
    ScopedValue<decltype(&TrackPopupMenu)> track_{gTrackPopupMenuCall,
                                                  +[](HMENU, UINT, int, int, int, HWND, const RECT*) { return TRUE; }};
};

TEST_F(InputMethods, GetimmWritesAMenuThatPopupmenuShowsAndItsItemsChooseTheMethod) {
    FakeProfiles::enabled = {};
    EXPECT_EQ(run(L"[getimm]"), L"");
    EXPECT_EQ(read_file(temp_path(L"IMMLIST.TXT")).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(run(concat(L"[popupmenu ", temp_path(L"IMMLIST.TXT"), L"]")), L"");
    EXPECT_EQ(gPopupItems.size(), 1u);

    FakeProfiles::enabled = {L"注音 甲", L"倉頡", L"bad,name", L"x]y", L"100%", L"it's"};
    const std::wstring list = path(L"ime list.txt");
    EXPECT_EQ(run(concat(L"[getimm ", list, L"]")), L"");
    ASSERT_EQ(run(concat(L"[popupmenu \"", list, L"\"]")), L"");
    ASSERT_EQ(gPopupItems.size(), 3u);
    SendMessageW(gMainWindow, WM_COMMAND, kFirstPopupId + 1, 0);
    EXPECT_EQ(FakeProfiles::active, L"注音 甲");
    EXPECT_EQ(ini_get_string({L"SET", L"IMM"}), L"注音 甲");

    // The chosen one is ticked when the menu is shown again.
    ASSERT_EQ(run(concat(L"[popupmenu \"", list, L"\"]")), L"");
    EXPECT_EQ(GetMenuState(gPopupMenu, kFirstPopupId + 1, MF_BYCOMMAND) & MF_CHECKED, UINT{MF_CHECKED});
    EXPECT_EQ(GetMenuState(gPopupMenu, kFirstPopupId + 2, MF_BYCOMMAND) & MF_CHECKED, 0u);

    EXPECT_EQ(run(L"[changeimm]"), L"Process/SyntaxError");
    EXPECT_EQ(run(concat(L"[getimm ", path(L"no such folder\\x.txt"), L"]")), L"File/NameError");
    EXPECT_EQ(value(L"%Error"), L"1");
}

std::vector<std::wstring> popup_labels() {
    std::vector<std::wstring> labels;
    for (const MenuItemEntry& item : gPopupItems)
        labels.push_back(item.label);
    return labels;
}

TEST_F(InputMethods, ImmdicShowsEachTablesCodesBopomofoFirst) {
    set_text(L"明a");
    EXPECT_EQ(run(L"[immdic]"), L"");
    const std::vector<std::wstring> labels = popup_labels();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_THAT(labels[0], testing::HasSubstr(L"ㄇㄧㄥˊ(au/6)"));
    EXPECT_THAT(labels[1], testing::HasSubstr(L"日月(ab)"));
    EXPECT_THAT(labels[2], testing::HasSubstr(L"míng"));
    EXPECT_THAT(labels[3], testing::HasSubstr(L"(pu)"));

    run(L"[right]");
    EXPECT_EQ(run(L"[immdic]"), L"");
    EXPECT_TRUE(popup_labels().size() == 4u); // a half-width character: nothing new
    for (const std::wstring_view text : {L"a'\"b", L"x]; DROP TABLE cj"}) {
        EXPECT_EQ(run(concat(L"[immdic ", text, L"]")), L"");
        EXPECT_TRUE(popup_labels().empty());
    }
    EXPECT_EQ(run(L"[immdic 明]"), L"");
    EXPECT_EQ(popup_labels().size(), 4u);
}

TEST_F(InputMethods, AMissingDatabaseIsOneBoxAndIsNotMade) {
    const std::wstring database = program_path(L"ime.dbl");
    const std::wstring aside = program_path(L"ime.dbl.aside");
    ASSERT_TRUE(MoveFileW(database.c_str(), aside.c_str()));
    const ScopeExit back([&] { MoveFileW(aside.c_str(), database.c_str()); });
    expect_box();
    EXPECT_EQ(run(L"[immdic 明]"), L"");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(GetFileAttributesW(database.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
