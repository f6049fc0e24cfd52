#include "macro/ui/message_windows.h"

#include "macro/ui/popup_ids.h"
#include "support/editor_test.h"

namespace {

using MessageWindows = EditorTest;

std::wstring popup() {
    return window_text(gMessagePopup) + L"|" + window_text(GetDlgItem(gMessagePopup, IDC_POPUP_TEXT));
}

TEST_F(MessageWindows, OnePopupShowsAChangingTextWithoutTakingTheFocus) {
    const HWND focus = GetFocus();
    EXPECT_EQ(run(L"[change_message none][message_title none][close_message][open_message 請稍候\\n\\a]"), L"");
    EXPECT_EQ(popup(), L"|請稍候\n\\a");
    EXPECT_EQ(GetFocus(), focus);

    const HWND first = gMessagePopup;
    run(L"[open_message_title \"a b\" c]");
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(popup(), L"a b|\"a b\" c");
    run(L"[message_title 標題][change_message " + std::wstring(300, L'x') + L"]");
    EXPECT_EQ(popup(), L"標題|" + std::wstring(255, L'x'));
    // The progress texts of other features break their lines as the commands do.
    change_message(L"第 1 格\\n共 9 格");
    EXPECT_EQ(popup(), L"標題|第 1 格\n共 9 格");

    run(L"[def bare=[open_message_title a]][bare]");
    EXPECT_EQ(popup(), L"|a");
    SendMessageW(gMessagePopup, WM_CLOSE, 0, 0);
    EXPECT_EQ(gMessagePopup, nullptr);
}

TEST_F(MessageWindows, QuestionsAnswerInWaitKey) {
    for (const int answer : {IDOK, IDCANCEL, IDYES, IDNO})
        expect_box(answer);
    run(L"[message_ok " + std::wstring(200, L'x') + L"]'%WaitKey'[message_ok2 File/LoadOK]'%WaitKey'" +
        L"[message_yn]'%WaitKey'[message_yn /a]'%WaitKey'");
    EXPECT_EQ(text(), L"YNYN");
    EXPECT_THAT(boxes(), testing::ElementsAre(std::wstring(80, L'x'), L"File/LoadOK", L"", L"/a"));
}

TEST_F(MessageWindows, TheStandardBoxTakesATextOrAKey) {
    expect_box();
    expect_box();
    show_message_box(L"/File/LoadOK");
    show_message_box(L"File/LoadOK");
    EXPECT_THAT(boxes(), testing::ElementsAre(L"File/LoadOK", get_message_text(L"File/LoadOK")));
}

} // namespace
