#include "macro/builtins/waiting.h"

#include "StdLib/handles.h"
#include "support/editor_test.h"

namespace {

constexpr int kAnHour = 65520;

class Waiting : public EditorTest {
protected:
    bool take_message(UINT message) {
        MSG taken{};
        return PeekMessageW(&taken, window_.get(), message, message, PM_REMOVE);
    }

    OwnedWindow window_{CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)};
};

TEST_F(Waiting, TimersRunAndAKeyEndsTheWaitAndStaysQueued) {
    SetTimer(window_.get(), 1, USER_TIMER_MINIMUM, [](HWND window, UINT, UINT_PTR timer, DWORD) {
        KillTimer(window, timer);
        PostMessageW(window, WM_KEYDOWN, 'A', 0);
    });
    EXPECT_FALSE(wait_pumping_messages(kAnHour));
    EXPECT_TRUE(take_message(WM_KEYDOWN));
}

TEST_F(Waiting, AModifierAloneDoesNotEndIt) {
    PostMessageW(window_.get(), WM_KEYDOWN, VK_SHIFT, 0);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(run(L"[delay 1+1]"), L"");
    EXPECT_GE(GetTickCount64() - start, 109u);
    EXPECT_FALSE(take_message(WM_KEYDOWN));
}

TEST_F(Waiting, ANegativeCountLeavesMessagesAlone) {
    PostMessageW(window_.get(), WM_APP, 0, 0);
    EXPECT_TRUE(wait_pumping_messages(-1));
    EXPECT_TRUE(take_message(WM_APP));
}

} // namespace
