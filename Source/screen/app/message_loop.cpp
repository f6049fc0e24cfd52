#include "screen/app/message_loop.h"

#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<std::function<void()>> gIdleWork;

const std::vector<ModelessWindow>& modeless_windows() {
    static const std::vector<ModelessWindow> ranked = [] {
        std::vector<ModelessWindow> rows = registered_rows<ModelessWindow>();
        std::ranges::sort(rows, {}, &ModelessWindow::rank);
        return rows;
    }();
    return ranked;
}

// Alt with a letter or a digit, and F10, are bound as keys and must not arrive as characters too.
bool stays_a_key(const MSG& message) {
    const auto key = static_cast<wchar_t>(message.wParam);
    const bool digitOrLetter = is_digit(key) || (key >= L'A' && key <= L'Z');
    return message.message == WM_SYSCHAR || key == VK_F10 || (message.message == WM_SYSKEYDOWN && digitOrLetter);
}

} // namespace

void route_message(MSG& message) {
    for (const ModelessWindow& modeless : modeless_windows())
        if (const HWND window = modeless.window(); window && IsDialogMessageW(window, &message))
            return;
    if (!stays_a_key(message))
        TranslateMessage(&message);
    DispatchMessageW(&message);
}

int run_message_loop() {
    MSG message{};
    while (gMainWindow && GetMessageW(&message, nullptr, 0, 0) > 0) {
        route_message(message);
        run_idle_work();
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

void when_idle(std::function<void()> work) {
    gIdleWork.push_back(std::move(work));
    // A message that was sent rather than posted does not end the main loop's wait.
    PostMessageW(gMainWindow, WM_NULL, 0, 0);
}

void run_idle_work() {
    while (!gIdleWork.empty()) {
        const std::function<void()> work = std::move(gIdleWork.front());
        gIdleWork.pop_front();
        try {
            if (!gExitDone)
                work();
        } catch (const std::exception& error) {
            report_exception(error);
        }
    }
}

void report_exception(const std::exception& error) {
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    message_box(outOfMemory ? get_message_text(L"Process/MemoryNotEnough")
                            : format_message(L"Errmsg/InternalError", decode(error.what(), kCodePageAnsi)),
                MB_ICONERROR);
}
