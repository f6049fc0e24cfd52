#include "ui/ui_test.h"

#include <windows.h>

namespace {

using ShippedProgram = UiTest;

HWND window_titled(const wchar_t* title) {
    return FindWindowW(L"#32770", title);
}

std::string window_titles() {
    std::string titles;
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, nullptr, nullptr));) {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        for (const wchar_t* unit = text; *unit; ++unit)
            titles += *unit < 0x80 ? static_cast<char>(*unit) : '?';
        titles += IsWindowVisible(window) ? "(v); " : "; ";
    }
    return titles;
}

TEST_F(ShippedProgram, ReplacesThroughItsDialogAskingAtEachHit) {
    folder.write(L"words.txt", "ab 1\r\nab 2\r\nab 3\r\n");
    const RunningProgram editor = start(L"words.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"words.txt at "));
    press({VK_CONTROL, 'H'});
    ASSERT_TRUE(eventually([] { return window_titled(L"字串代換") != nullptr; })) << window_titles();
    type(L"ab\nxy\n*q\n");
    HWND question = nullptr;
    ASSERT_TRUE(eventually([&] { return (question = window_titled(L"詢問代換對話窗")) != nullptr; }));
    press({'N'});
    ASSERT_TRUE(eventually([&] {
        const HWND next = window_titled(L"詢問代換對話窗");
        return next && next != question && IsWindowVisible(next);
    }));
    press({'A'});
    ASSERT_TRUE(editor.shows_title(L"words.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"words.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"words.txt"), "ab 1\r\nxy 2\r\nxy 3\r\n");
}

} // namespace
