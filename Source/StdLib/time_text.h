// Dates and times as the user reads them, in lists, variables and the status bar.
#pragma once

#include <windows.h>

#include <string>

// "2024/03/09", "07:05:00", and both with a blank between them.
std::wstring date_text(const SYSTEMTIME& time);
std::wstring time_text(const SYSTEMTIME& time);
std::wstring date_time_text(const SYSTEMTIME& time);
