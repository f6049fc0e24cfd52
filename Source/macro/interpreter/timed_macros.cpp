#include "macro/interpreter/timed_macros.h"

#include "StdLib/scope.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/run.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <windows.h>

#include <algorithm>
#include <vector>

bool gInTimer = false;

namespace {

constexpr UINT kTimedMacroPeriodMilliseconds = 1000;

void CALLBACK timed_macro_timer_proc(HWND, UINT, UINT_PTR, DWORD) {
    run_due_timed_macros(GetTickCount64());
}

constexpr SysVarEntry kTimerVariables[] = {{L"InTimer", &gInTimer}};
const Registration kVariablesRegistered(kTimerVariables);

} // namespace

void schedule_timed_macros() {
    if (!gMainWindow)
        return;
    if (gTimedMacros.empty())
        KillTimer(gMainWindow, TIMER_TIMED_MACROS);
    else
        SetTimer(gMainWindow, TIMER_TIMED_MACROS, kTimedMacroPeriodMilliseconds, timed_macro_timer_proc);
}

void run_due_timed_macros(std::uint64_t now) {
    if (gTimedMacros.empty() || gInTimer)
        return;
    const ScopedValue running(gInTimer, true);
    // A body may redefine or remove timed macros, so each is found afresh by its interval, and its body is held.
    std::vector<int> due;
    for (const TimedMacro& timed : gTimedMacros) {
        if (timed.dueTick <= now)
            due.push_back(timed.seconds);
    }
    if (!due.empty())
        finish_composition();
    for (const int seconds : due) {
        const auto timed = std::ranges::find(gTimedMacros, seconds, &TimedMacro::seconds);
        if (timed == gTimedMacros.end())
            continue;
        timed->dueTick = now + std::uint64_t{1000} * static_cast<std::uint64_t>(seconds);
        const MacroText body = timed->body;
        // Its result is not looked at: a failure leaves its message pending, and nothing is reset.
        (void)run_text(body);
    }
}
