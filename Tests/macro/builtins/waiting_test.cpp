#include "macro/builtins/waiting.h"

#include "screen/app/main_window.h"
#include "support/editor_test.h"

namespace {

constexpr int kAnHour = 65520;

class Waiting : public EditorTest {
protected:
    bool take_message(UINT message) {
        MSG taken{};
        return PeekMessageW(&taken, gMainWindow, message, message, PM_REMOVE);
    }
};

TEST_F(Waiting, TimersRunAndAKeyEndsTheWaitAndStaysQueued) {
    SetTimer(gMainWindow, 1, USER_TIMER_MINIMUM, [](HWND window, UINT, UINT_PTR timer, DWORD) {
        KillTimer(window, timer);
        PostMessageW(window, WM_KEYDOWN, 'A', 0);
    });
    EXPECT_FALSE(wait_pumping_messages(kAnHour));
    EXPECT_TRUE(take_message(WM_KEYDOWN));
}

TEST_F(Waiting, AModifierAloneDoesNotEndIt) {
    PostMessageW(gMainWindow, WM_KEYDOWN, VK_SHIFT, 0);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(run(L"[delay 1+1]"), L"");
    EXPECT_GE(GetTickCount64() - start, 109u);
    EXPECT_FALSE(take_message(WM_KEYDOWN));
}

TEST_F(Waiting, ANegativeCountLeavesMessagesAlone) {
    PostMessageW(gMainWindow, WM_APP, 0, 0);
    EXPECT_TRUE(wait_pumping_messages(-1));
    EXPECT_TRUE(take_message(WM_APP));
}

} // namespace
