#include "StdLib/time_text.h"

#include "StdLib/format.h"

std::wstring date_text(const SYSTEMTIME& time) {
    return formatted(L"%4d/%02d/%02d", time.wYear, time.wMonth, time.wDay);
}

std::wstring time_text(const SYSTEMTIME& time) {
    return formatted(L"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
}

std::wstring date_time_text(const SYSTEMTIME& time) {
    return date_text(time) + L' ' + time_text(time);
}
