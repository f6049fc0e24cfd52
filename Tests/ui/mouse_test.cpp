#include "ui/ui_test.h"

namespace {

using ShippedProgramMouse = UiTest;

// A point of the text pane, in its client pixels, as a screen position for SendInput.
void mouse_event_at(HWND pane, POINT point, DWORD flags) {
    ClientToScreen(pane, &point);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{.type = INPUT_MOUSE,
                .mi = {.dx = MulDiv(point.x, 65535, width - 1),
                       .dy = MulDiv(point.y, 65535, height - 1),
                       .dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE}};
    SendInput(1, &input, sizeof input);
    Sleep(50); // as fast as a hand
}

// With the mouse alone: a click on a Chinese character, a drag over a line, copy, a click elsewhere, paste.
TEST_F(ShippedProgramMouse, DragsCopiesAndPastes) {
    folder.write(L"mouse.txt", "\xE4\xB8\x80\xE4\xBA\x8C\r\n\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\r\n");
    const RunningProgram editor = start(L"mouse.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"mouse.txt at "));
    HWND pane = FindWindowExW(editor.window(), nullptr, L"Tavolex", nullptr);
    ASSERT_TRUE(pane);
    // The default cells are 18 pixels high with a small gap, and 9 wide: aim at the middles.
    const LONG secondRow = 30;
    mouse_event_at(pane, {3, secondRow}, 0);
    mouse_event_at(pane, {3, secondRow}, MOUSEEVENTF_LEFTDOWN);
    for (const LONG x : {12, 24, 40, 48})
        mouse_event_at(pane, {x, secondRow}, 0);
    mouse_event_at(pane, {48, secondRow}, MOUSEEVENTF_LEFTUP);
    press({VK_CONTROL, 'C'});
    mouse_event_at(pane, {3, 8}, MOUSEEVENTF_LEFTDOWN);
    mouse_event_at(pane, {3, 8}, MOUSEEVENTF_LEFTUP);
    press({VK_CONTROL, 'V'});
    ASSERT_TRUE(editor.shows_title(L"mouse.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"mouse.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"mouse.txt"), "\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\xE4\xB8\x80\xE4\xBA\x8C\r\n"
                                         "\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD\r\n");
}

} // namespace
