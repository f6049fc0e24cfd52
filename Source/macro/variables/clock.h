// Dates and times as macros see them.
#pragma once

#include <windows.h>

#include <string>

// Macros count short intervals in ticks of 1/18.2 s.
constexpr double kTicksPerMillisecond = 0.0182;

// Since the system started.
int current_ticks();

// "2024/03/09", "07:05:00", and both with a blank between them.
std::wstring date_text(const SYSTEMTIME& time);
std::wstring time_text(const SYSTEMTIME& time);
std::wstring date_time_text(const SYSTEMTIME& time);

// The Julian day number of a Gregorian date; 0 before 1584.
int date_to_day_number(int month, int day, int year);

// The system call behind the date and time variables, which tests replace.
extern decltype(&GetLocalTime) gLocalTimeCall;
