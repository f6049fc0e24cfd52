// Macros that run every so many seconds ("def *T5=..."), all on one timer of the main window.
#pragma once

#include <cstdint>

// True while a timed macro runs, which may let messages through (a delay): the timer then does nothing.
extern bool gInTimer;

// Starts the timer while a timed macro is defined and stops it when none is left.
void schedule_timed_macros();

// Runs, in the order they were defined, every timed macro due at that tick of GetTickCount64.
void run_due_timed_macros(std::uint64_t now);
