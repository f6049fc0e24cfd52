// Dates and times as macros see them.
#pragma once

#include "StdLib/time_text.h"

#include <windows.h>

// Macros count short intervals in ticks of 1/18.2 s.
constexpr double kTicksPerMillisecond = 0.0182;

// Since the system started.
int current_ticks();

// The Julian day number of a Gregorian date; 0 before 1584.
int date_to_day_number(int month, int day, int year);

// The system call behind the date and time variables, which tests replace.
extern decltype(&GetLocalTime) gLocalTimeCall;
