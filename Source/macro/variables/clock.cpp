#include "macro/variables/clock.h"

#include "StdLib/format.h"
#include "macro/variables/system_variable.h"

decltype(&GetLocalTime) gLocalTimeCall = GetLocalTime;

int current_ticks() {
    return static_cast<int>(GetTickCount() * kTicksPerMillisecond);
}

int date_to_day_number(int month, int day, int year) {
    constexpr int kFirstYear = 1584;
    constexpr std::int64_t kDaysIn400Years = 146097;
    constexpr std::int64_t kDaysIn4Years = 1461;
    constexpr std::int64_t kDaysIn5Months = 153;
    constexpr std::int64_t kDayBeforeMarchOfYear0 = 1721119;
    if (year < kFirstYear)
        return 0;
    // Years are counted from March, which puts the leap day last.
    const bool beforeMarch = month < 3;
    const int marchYear = beforeMarch ? year - 1 : year;
    const std::int64_t monthsSinceMarch = std::int64_t{month} + (beforeMarch ? 9 : -3);
    return static_cast<int>(marchYear / 100 * kDaysIn400Years / 4 + marchYear % 100 * kDaysIn4Years / 4 +
                            (monthsSinceMarch * kDaysIn5Months + 2) / 5 + day + kDayBeforeMarchOfYear0);
}

namespace {

constexpr const wchar_t* kWeekNames[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
constexpr const wchar_t* kMonthNames[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                          L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

SYSTEMTIME now() {
    SYSTEMTIME time{};
    gLocalTimeCall(&time);
    return time;
}

int republic_year(const SYSTEMTIME& time) {
    constexpr int kYearBeforeRepublic = 1911;
    return time.wYear - kYearBeforeRepublic;
}

// Reads the clock once, so that the fields belong together. Y and y are the year in four and two digits, R is the
// year of the Republic of China, and m, d, H, M and S are the month, day, hour, minute and second in two digits.
std::wstring now_as(std::wstring_view layout) {
    const SYSTEMTIME time = now();
    const auto twoDigits = [](int number) { return formatted(L"%02d", number % 100); };
    std::wstring text;
    for (const wchar_t field : layout) {
        switch (field) {
        case L'Y': text += std::to_wstring(time.wYear); break;
        case L'R': text += std::to_wstring(republic_year(time)); break;
        case L'y': text += twoDigits(time.wYear); break;
        case L'm': text += twoDigits(time.wMonth); break;
        case L'd': text += twoDigits(time.wDay); break;
        case L'H': text += twoDigits(time.wHour); break;
        case L'M': text += twoDigits(time.wMinute); break;
        case L'S': text += twoDigits(time.wSecond); break;
        default: text += field;
        }
    }
    return text;
}

constexpr SysVarEntry kClockVariables[] = {
    {L"CDate", +[] { return now_as(L"R/m/d"); }},
    {L"CDate2", +[] { return now_as(L"Rmd"); }},
    {L"Date", +[] { return now_as(L"m/d/Y"); }},
    {L"Date1", +[] { return now_as(L"m/d/y"); }},
    {L"Date2", +[] { return now_as(L"y/m/d"); }},
    {L"Date3", +[] { return date_text(now()); }},
    {L"Time", +[] { return time_text(now()); }},
    {L"Time2", +[] { return now_as(L"HMS"); }},
    {L"Year", +[] { return int{now().wYear}; }},
    {L"CYear", +[] { return republic_year(now()); }},
    {L"Month", +[] { return now_as(L"m"); }},
    {L"Day", +[] { return now_as(L"d"); }},
    {L"Hour", +[] { return now_as(L"H"); }},
    {L"Minute", +[] { return now_as(L"M"); }},
    {L"Second", +[] { return now_as(L"S"); }},
    {L"MonthName", +[] { return std::wstring(kMonthNames[now().wMonth - 1]); }},
    {L"Week", +[] { return int{now().wDayOfWeek}; }},
    {L"WeekName", +[] { return std::wstring(kWeekNames[now().wDayOfWeek]); }},
    {L"Ticks", current_ticks},
};
const Registration kVariablesRegistered(kClockVariables);

} // namespace
