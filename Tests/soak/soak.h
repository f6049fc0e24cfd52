// What the soak tests share: how long they run (short inside the test run, long under `./dev soak`, which sets the
// environment), and a user who answers every question "no".
#pragma once

#include "StdLib/scope.h"
#include "macro/ui/command_line.h"
#include "macro/ui/file_dialogs.h"
#include "macro/ui/menus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <windows.h>

// TAVOLEX_SOAK_SEED, or a fixed one, so that the short run is always the same.
inline unsigned soak_seed() {
    const char* text = std::getenv("TAVOLEX_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261229u;
}

// A count from the environment (TAVOLEX_SOAK_STEPS for random steps, TAVOLEX_SOAK_INPUTS for mutated inputs), or
// the short run's.
inline int soak_count(const char* variable, int shortRun) {
    const char* text = std::getenv(variable);
    return text ? std::max(std::atoi(text), 1) : shortRun;
}

// A long run says how far it is, which also shows the test runner that it is alive.
inline void report_soak_progress(int done, int total, int every = 5000) {
    if (done % every == 0 && total > done)
        std::printf("%d of %d\n", done, total), std::fflush(stdout);
}

// Of each message box, the answer that changes least.
inline int answer_no(HWND, LPCWSTR, LPCWSTR, UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

inline void close_dialog(HWND) {
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// A user who closes each menu and dialog that a command opens and waits in, as soon as it is there: whatever a damaged
// file or a random key brings up, the run goes on. Message boxes and macro dialogs have their own answers.
class ClosingEveryWindow {
public:
    ClosingEveryWindow() : hook_(SetWindowsHookExW(WH_CBT, on_window_event, nullptr, GetCurrentThreadId())) {}
    ~ClosingEveryWindow() { UnhookWindowsHookEx(hook_); }
    ClosingEveryWindow(const ClosingEveryWindow&) = delete;
    ClosingEveryWindow& operator=(const ClosingEveryWindow&) = delete;

    // Since this user came.
    int closed_count() const { return closed_ - closedBefore_; }

private:
    static LRESULT CALLBACK on_window_event(int code, WPARAM wParam, LPARAM lParam) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && is_dialog(window, *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs)) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            ++closed_;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static bool is_dialog(HWND window, const CREATESTRUCTW& creating) {
        wchar_t name[16]{};
        return !(creating.style & WS_CHILD) && GetClassNameW(window, name, 16) > 0 &&
               std::wstring_view(name) == L"#32770";
    }

    static BOOL close_menu(HMENU, UINT, int, int, int, HWND, const RECT*) { return ++closed_, FALSE; }
    static BOOL close_history_menu(HMENU, UINT, int, int, HWND, LPTPMPARAMS) { return ++closed_, FALSE; }
    static BOOL cancel_file_dialog(LPOPENFILENAMEW) { return ++closed_, FALSE; }

    static inline int closed_ = 0;
    const int closedBefore_ = closed_;
    HHOOK hook_;
    ScopedValue<decltype(gTrackPopupMenuCall)> menus_{gTrackPopupMenuCall, close_menu};
    ScopedValue<decltype(gTrackHistoryMenuCall)> historyMenus_{gTrackHistoryMenuCall, close_history_menu};
    ScopedValue<decltype(gGetOpenFileNameCall)> openDialogs_{gGetOpenFileNameCall, cancel_file_dialog};
    ScopedValue<decltype(gGetSaveFileNameCall)> saveDialogs_{gGetSaveFileNameCall, cancel_file_dialog};
};
