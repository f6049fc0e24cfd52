// Differences of times and of dates, in %Result.
#include "StdLib/text.h"
#include "macro/builtins/text_scan.h"
#include "macro/interpreter/command.h"
#include "macro/variables/clock.h"
#include "macro/variables/results.h"

#include <string>

namespace {

void cmd_difftime(const CommandArgs& args) {
    const std::vector<std::wstring> from = scan_command_args(args.token(1), L"%d:%d:%d");
    const std::vector<std::wstring> to = scan_command_args(args.token(2), L"%d:%d:%d");
    const auto seconds = [](const std::vector<std::wstring>& time) {
        return (to_int(time[0]) * 60 + to_int(time[1])) * 60 + to_int(time[2]);
    };
    gResult = seconds(to) - seconds(from);
}

// Month/day/year when the first date has its "/" third, as "12/31/2024"; else year/month/day. Both alike.
void cmd_diffdate(const CommandArgs& args) {
    const bool monthFirst = args.token(1).size() > 2 && args.token(1)[2] == L'/';
    const auto day_number = [monthFirst](std::wstring_view date) {
        const std::vector<std::wstring> parts = scan_command_args(date, L"%d/%d/%d");
        const int first = to_int(parts[0]);
        const int second = to_int(parts[1]);
        const int third = to_int(parts[2]);
        return monthFirst ? date_to_day_number(first, second, third) : date_to_day_number(second, third, first);
    };
    gResult = day_number(args.token(2)) - day_number(args.token(1));
}

constexpr CommandEntry kDateCommands[] = {{L"difftime", cmd_difftime}, {L"diffdate", cmd_diffdate}};
const Registration kCommandsRegistered(kDateCommands);

} // namespace
