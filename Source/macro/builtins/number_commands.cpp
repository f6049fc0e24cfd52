// The commands with which macros convert numbers and draw random ones.
#include "StdLib/KmrUtil.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"

#include <random>

namespace {

constexpr int kMaxRandom = 32767;

std::wstring_view word(const CommandArgs& args, int n) {
    return unquoted(args.token(n), kQuotes);
}

void cmd_atod(const CommandArgs& args) {
    gResult = word(args, 1).empty() ? 0 : eval_number(word(args, 1)).value_or(0);
}

void cmd_htod(const CommandArgs& args) {
    std::wstring_view digits = trim_start(word(args, 1));
    if (starts_with_ignoring_case(digits, L"0x"))
        digits.remove_prefix(2);
    gResult = static_cast<int>(parse_hex(digits).value);
}

void cmd_dtoh(const CommandArgs& args) {
    set_string_result(formatted(L"%X", static_cast<std::uint32_t>(to_int64(word(args, 1)))));
}

int random_between(int min, int max) {
    static std::mt19937 generator(std::random_device{}());
    return std::uniform_int_distribution(min, max)(generator);
}

// Each is false when the bounds are not of its kind, or not in order.

bool draw_letter(std::wstring_view minText, std::wstring_view maxText) {
    const wchar_t min = to_upper(unit_at(minText, 0));
    const wchar_t max = to_upper(unit_at(maxText, 0));
    if (!is_ascii_letter(min) || !is_ascii_letter(max) || min >= max)
        return false;
    gString = static_cast<wchar_t>(random_between(min, max));
    return true;
}

bool draw_number(std::wstring_view minText, std::wstring_view maxText) {
    const int min = to_int(minText);
    const int max = to_int(maxText);
    if (!is_digit(unit_at(minText, 0)) || min >= max || max > kMaxRandom)
        return false;
    gResult = random_between(min, max);
    return true;
}

void cmd_random(const CommandArgs& args) {
    const std::wstring_view min = word(args, 1);
    const std::wstring_view max = word(args, 2);
    if (args.argument_count() == 0)
        gResult = random_between(0, kMaxRandom);
    else if (args.argument_count() != 2 || !(draw_letter(min, max) || draw_number(min, max)))
        fail_syntax(L"[random (min max)], range is (0 32767)");
}

constexpr CommandEntry kNumberCommands[] = {
    {L"atod", cmd_atod},
    {L"htod", cmd_htod},
    {L"dtoh", cmd_dtoh},
    {L"random", cmd_random},
};
const Registration kCommandsRegistered(kNumberCommands);

} // namespace
