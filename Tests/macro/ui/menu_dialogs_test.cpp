// The menu items that need a number or a text ask for it in a dialog, so that the mouse is enough.
#include "support/editor_test.h"

#include <commctrl.h>

namespace {

// The dialogs stay described after they end: each test takes away those that it made.
class MenuDialogs : public EditorTest {
protected:
    ~MenuDialogs() override { run(L"[resetdialog 輸入][resetdialog 設定邊界]"); }
};

// Types over the focused field, as a user who selects its text first.
void retype(std::wstring_view text) {
    SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
    send_text(text);
}

TEST_F(MenuDialogs, GoToALineAndSetTheMargins) {
    set_text(L"一\n二\n三");
    expect_dialog([](HWND) {
        EXPECT_EQ(window_text(GetFocus()), L"1"); // the current line is offered
        retype(L"3");
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(L"[line_dialog]"), L"");
    EXPECT_EQ(value(L"%Line"), L"3");

    expect_dialog([](HWND) {
        retype(L"4");
        send_key(VK_TAB);
        retype(L"60");
        send_key(VK_TAB);
        retype(L"8");
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(L"[margins_dialog]"), L"");
    EXPECT_EQ(value(L"%Lmargin") + L" " + value(L"%Rmargin") + L" " + value(L"%Pmargin"), L"4 60 8");
    expect_dialog([](HWND) { send_key(VK_ESCAPE); });
    EXPECT_EQ(run(L"[margins_dialog]"), L"");
    EXPECT_EQ(value(L"%Rmargin"), L"60") << "cancelled";
    run(L"[set margins 1 70 5]");
}

TEST_F(MenuDialogs, FillTheMarkAndSortFromTheMenu) {
    set_text(L"b\na\nb\nc");
    EXPECT_EQ(run(L"[sort /U /B]"), L"");
    EXPECT_EQ(text(), L"a\nb\nc");
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"b\na\nb\nc");

    set_text(L"abcd\nefgh");
    EXPECT_EQ(run(L"[fill_dialog]"), L"") << "without a mark it only says so";
    expect_dialog([](HWND) {
        retype(L"x");
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(L"[column 2][mark block][column 3][mark block][fill_dialog]"), L"");
    EXPECT_EQ(text(), L"axxd\nefgh");
}

} // namespace
