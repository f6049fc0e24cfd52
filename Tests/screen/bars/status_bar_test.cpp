#include "screen/bars/status_bar.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "macro/ui/command_line.h"
#include "macro/variables/clock.h"
#include "screen/app/environment.h"
#include "screen/app/main_window.h"
#include "support/editor_test.h"

namespace {

class StatusBar : public EditorTest {
protected:
    // From the control itself.
    static std::wstring shown(StatusPart part) {
        update_status_bar();
        return on_the_bar(part);
    }

    static std::wstring on_the_bar(StatusPart part) {
        wchar_t text[512] = {};
        SendMessageW(gStatusBar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
        return text;
    }

    static std::wstring title() {
        update_status_bar();
        wchar_t text[512] = {};
        GetWindowTextW(gMainWindow, text, std::size(text));
        return text;
    }
};

TEST_F(StatusBar, DescribesTheCharacterAtTheCursor) {
    set_text(L"A中\U00020000");
    for (const std::wstring_view expected : {L"A 41h 65", L"中 4E2Dh W2", L"\U00020000 20000h W2", L"  20h 32"}) {
        EXPECT_EQ(shown(StatusPart::Character), expected);
        press(L"right");
    }
    EXPECT_EQ(shown(StatusPart::Position), L"Ln 1  Col 7  Ch 6");
}

// In the command line the character stays, unless another document has come in.
TEST_F(StatusBar, ShowsNoCharacterOfTheDocumentLeft) {
    write_file(L"b.txt", "B\n");
    set_text(L"A");
    Document& first = *gCurrentDocument;
    enter_command_line();
    open_document(L"b.txt");
    EXPECT_EQ(shown(StatusPart::Character), L"B 42h 66");
    activate_document(first);
    EXPECT_EQ(shown(StatusPart::Character), L"A 41h 65");
}

TEST_F(StatusBar, ShowsEncodingModeAndMargins) {
    write_file(L"a.txt", "\xEF\xBB\xBFone\n");
    open_document(L"a.txt");
    EXPECT_EQ(shown(StatusPart::Encoding), L"UTF8 BOM / LF");
    gCurrentDocument->codePage = 437;
    EXPECT_EQ(shown(StatusPart::Encoding), L"CP437 / LF");
    // Setting TIMER only brings the bar up to date.
    gCurrentDocument->codePage = 65001;
    EXPECT_EQ(run(L"[set timer 5]"), L"");
    EXPECT_EQ(on_the_bar(StatusPart::Encoding), L"UTF8 BOM / LF");

    EXPECT_EQ(shown(StatusPart::TypingMode), get_message_text(L"Cursor/CursorInsert"));
    EXPECT_EQ(shown(StatusPart::Margins), L"");
    run(L"[set margins 1 60 5]");
    EXPECT_EQ(shown(StatusPart::Margins), L"邊界 [1 60 5]");
}

TEST_F(StatusBar, GoesBackToTheDateAndFolderAfterAMessage) {
    const ScopedValue clock(gLocalTimeCall, [](SYSTEMTIME* now) { *now = {2024, 3, 6, 9}; });
    const auto resting_text = [] {
        show_status_text(L"passing");
        EXPECT_EQ(shown(StatusPart::Message), L"passing");
        SendMessageW(gMainWindow, WM_TIMER, TIMER_STATUS_REFRESH, 0);
        return shown(StatusPart::Message);
    };
    gDocumentsDir = scratch_folder();
    gDocumentsDir.pop_back();
    EXPECT_EQ(resting_text(), L"2024/03/09 (六)      工作資料夾：" + scratch_folder());
    gDocumentsDir = folder_of(scratch_folder());
    EXPECT_THAT(resting_text(), testing::EndsWith(L"：<我的文件>"));
}

TEST_F(StatusBar, TakesItsWidthsFromAnOption) {
    run(L"[set statusbar 10,20,30,40,999,300]");
    std::array<int, 7> edges{};
    SendMessageW(gStatusBar, SB_GETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    std::adjacent_difference(edges.begin(), edges.end(), edges.begin());
    EXPECT_THAT(edges, testing::ElementsAre(testing::Gt(0), 10, 20, 30, 40, 220, 0));
}

TEST_F(StatusBar, FitsTheLongestTypingMode) {
    const std::wstring text = get_message_text(L"Cursor/CursorInsertV");
    const HDC device = GetDC(gStatusBar);
    SelectObject(device, reinterpret_cast<HGDIOBJ>(SendMessageW(gStatusBar, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(device, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(gStatusBar, device);
    RECT part{};
    SendMessageW(gStatusBar, SB_GETRECT, static_cast<WPARAM>(StatusPart::TypingMode), reinterpret_cast<LPARAM>(&part));
    EXPECT_GT(part.right - part.left, extent.cx + 4);
}

TEST_F(StatusBar, TitleFollowsTheDocument) {
    gProductTitle = L"Product";
    type(L"x");
    EXPECT_EQ(title(), concat(L"NONAME * at ", scratch_folder(), L" - Product"));
    open_document(L".LIST");
    EXPECT_EQ(title(), L".LIST - Product");
    run(L"[set caption 草稿]");
    EXPECT_EQ(title(), L"Product -- 草稿 (.LIST)  ");
}

} // namespace
