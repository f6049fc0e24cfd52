#include "macro/builtins/waiting.h"

#include "docstore/settings/notices.h"
#include "macro/interpreter/command.h"
#include "macro/variables/clock.h"
#include "macro/variables/expression.h"
#include "screen/services.h"

#include <algorithm>
#include <cmath>

namespace {

DWORD milliseconds_of(int ticks) {
    return static_cast<DWORD>(std::min<double>(std::ceil(std::fabs(ticks) / kTicksPerMillisecond), INT32_MAX));
}

bool ends_wait(const MSG& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return message.hwnd == gMainWindow && message.wParam != VK_SHIFT && message.wParam != VK_CONTROL &&
               message.wParam != VK_MENU;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: return message.hwnd == gEditWindow;
    default: return message.message == WM_QUIT;
    }
}

// Removes just the message that was looked at: another, which should end the wait, may have arrived meanwhile.
void handle_peeked(const MSG& peeked) {
    MSG message{};
    if (!PeekMessageW(&message, peeked.hwnd, peeked.message, peeked.message, PM_REMOVE))
        return;
    if (message.message != WM_INITMENUPOPUP)
        route_message(message);
}

void cmd_delay(const CommandArgs& args) {
    constexpr int kAboutOneSecond = 18;
    show_pending_message();
    wait_pumping_messages(args.argument_count() == 0 ? kAboutOneSecond : eval_number(args.token(1)).value_or(0));
}

// Lets no message through meanwhile.
void cmd_mdelay(const CommandArgs& args) {
    const std::int64_t milliseconds = args.argument_count() == 0 ? 0 : eval_number(args.token(1)).value_or(0);
    Sleep(static_cast<DWORD>(std::clamp<std::int64_t>(milliseconds, 0, INT32_MAX)));
}

constexpr CommandEntry kWaitingCommands[] = {{L"delay", cmd_delay}, {L"mdelay", cmd_mdelay}};
const Registration kCommandsRegistered(kWaitingCommands);

} // namespace

bool wait_pumping_messages(int ticks) {
    if (gBatchMode)
        return true;
    if (ticks < 0) {
        Sleep(milliseconds_of(ticks));
        return true;
    }
    // Keys are only peeked at, and stay queued. The toolbar stays usable: only a command that reads keys itself
    // (gCommandReadsKeys) disables it, and this wait is not one.
    const ULONGLONG end = GetTickCount64() + milliseconds_of(ticks);
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MSG message{};
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        else if (ends_wait(message))
            return false;
        else
            handle_peeked(message);
    }
    return true;
}
