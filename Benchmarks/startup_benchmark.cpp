// From starting a program to its first frame, against the system's own plain editor.
#include "harness.h"

#include "support/console_run.h"

namespace {

constexpr int kRuns = 7;
constexpr DWORD kPatienceMs = 30000;

// Both programs put the file's name in the title once they have loaded it. Each has painted by the time that it then
// waits for input with nothing left to update.
bool shows_first_frame(const wchar_t* windowClass) {
    const HWND window = FindWindowW(windowClass, nullptr);
    wchar_t title[MAX_PATH] = {};
    GetWindowTextW(window, title, MAX_PATH);
    return IsWindowVisible(window) && std::wstring_view(title).starts_with(L"notes.txt") &&
           SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, nullptr) &&
           !GetUpdateRect(window, nullptr, FALSE);
}

double startup_seconds(const std::wstring& program, const wchar_t* windowClass, const std::wstring& file) {
    KernelHandle process;
    const auto stop = [&] {
        TerminateProcess(process.get(), 0);
        wait_for_exit(process, kPatienceMs);
    };
    const auto start = [&] {
        process = start_program(program, {file});
        for (const ULONGLONG end = GetTickCount64() + kPatienceMs; !shows_first_frame(windowClass); Sleep(1))
            if (GetTickCount64() > end)
                throw std::runtime_error("no window came");
    };
    const double best = best_seconds(kRuns, start, stop);
    stop();
    return best;
}

const Benchmark kStartup("start-up", [] {
    const ScratchDirectory scratch;
    const std::wstring file = scratch.write(L"notes.txt", "\xEF\xBB\xBF中文 and English\r\n");
    report_ratio("start to first frame, against Notepad",
                 startup_seconds(beside_test_program(L"Tavolex.exe"), L"QX", file),
                 startup_seconds(find_program(L"notepad").value(), L"Notepad", file), 2);
});

} // namespace
