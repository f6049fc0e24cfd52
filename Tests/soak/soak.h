// What the soak tests share: how long they run (short inside the test run, long under `./dev soak`, which sets the
// environment), and a user who answers every question "no".
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
