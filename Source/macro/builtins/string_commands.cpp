// The commands with which macros search, cut, compare and change texts. Positions and lengths count UTF-16 units.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/text_scan.h"
#include "macro/interpreter/command.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <algorithm>

namespace {

std::wstring_view text_argument(const CommandArgs& args, int n) {
    return truncated(unquoted(args.token(n), kQuotes), kMaxStringUnits);
}

// 0 when it is missing or no number. Held within reach of any text, so that sums of such numbers cannot overflow.
int count_argument(const CommandArgs& args, int n) {
    if (n > args.argument_count())
        return 0;
    return std::clamp(eval_number(text_argument(args, n)).value_or(0), -1, kMaxStringUnits + 1);
}

// Searching

void report_position(std::optional<int> index) {
    gSearchFound = index.has_value();
    gLen = index ? *index + 1 : 0;
}

void cmd_strstr(const CommandArgs& args) {
    if (args.argument_count() != 2)
        return fail_syntax(L"[strstr text pattern]");
    report_position(find_text(text_argument(args, 1), text_argument(args, 2), LetterCase::Match));
}

void cmd_strrstr(const CommandArgs& args) {
    if (args.argument_count() != 2)
        return fail_syntax(L"[strrstr text pattern]");
    const std::size_t index = text_argument(args, 1).rfind(text_argument(args, 2));
    report_position(index == std::wstring_view::npos ? std::nullopt : std::optional(static_cast<int>(index)));
}

// Cutting

// A surrogate pair goes with its first unit, so that the pieces on both sides of a cut add up to the text.
void set_string_to_part(std::wstring_view text, int first, int last) {
    const auto cut = [&](int index) {
        index = std::clamp(index, 0, length_of(text));
        return char_start(text, index) == index ? index : index + 1;
    };
    set_string_result(slice(text, cut(first), cut(std::max(first, last))));
}

void cmd_strleft(const CommandArgs& args) {
    set_string_to_part(text_argument(args, 1), 0, count_argument(args, 2));
}

void cmd_strright(const CommandArgs& args) {
    const std::wstring_view text = text_argument(args, 1);
    set_string_to_part(text, length_of(text) - count_argument(args, 2), length_of(text));
}

void cmd_strmiddle(const CommandArgs& args) {
    const int start = count_argument(args, 2);
    if (args.argument_count() < 2 || start < 0)
        return gString.clear();
    const int first = std::max(start - 1, 0);
    const int count = args.argument_count() < 3 ? kMaxStringUnits : count_argument(args, 3);
    set_string_to_part(text_argument(args, 1), first, first + (count < 0 ? 1 : count));
}

// Measuring and comparing

void cmd_strlen(const CommandArgs& args) {
    gLen = length_of(args.rest());
}

void cmd_strvlen(const CommandArgs& args) {
    gLen = display_width(args.rest());
}

int compare_arguments(const CommandArgs& args, LetterCase letterCase) {
    if (args.argument_count() < 2)
        return 1;
    std::wstring_view a = text_argument(args, 1);
    std::wstring_view b = text_argument(args, 2);
    if (args.argument_count() > 2) {
        const int count = count_argument(args, 3);
        const std::size_t units = count == 0 ? std::min(a.size(), b.size()) : static_cast<std::size_t>(count);
        a = a.substr(0, units);
        b = b.substr(0, units);
    }
    return std::clamp(letterCase == LetterCase::Match ? a.compare(b) : compare_ignoring_case(a, b), -1, 1);
}

void cmd_strcmp(const CommandArgs& args) {
    gResult = compare_arguments(args, LetterCase::Match);
}

void cmd_stricmp(const CommandArgs& args) {
    gResult = compare_arguments(args, LetterCase::Ignore);
}

// Changing

// Full-width letters keep their case.
void set_string_in_case(std::wstring_view text, wchar_t (*convert)(wchar_t)) {
    gString = text;
    for (wchar_t& unit : gString) {
        if (convert(unit) != unit && !is_wide(unit))
            unit = convert(unit);
    }
}

void cmd_strupr(const CommandArgs& args) {
    set_string_in_case(text_argument(args, 1), to_upper);
}

void cmd_strlwr(const CommandArgs& args) {
    set_string_in_case(text_argument(args, 1), to_lower);
}

// "\044" stands for the character of decimal code 44, and "\000" ends the text.
std::wstring with_codes_decoded(std::wstring_view text) {
    constexpr int kCodeDigits = 3;
    std::wstring decoded;
    for (int index = 0; index < length_of(text); ++index) {
        const std::wstring_view code = slice(text, index + 1, index + 1 + kCodeDigits);
        if (text[index] == L'\\' && length_of(code) == kCodeDigits && std::ranges::all_of(code, is_digit)) {
            decoded += static_cast<std::uint8_t>(to_int(code));
            index += kCodeDigits;
        } else {
            decoded += text[index];
        }
    }
    return std::wstring(truncated(decoded.c_str(), kMaxFieldUnits));
}

void cmd_strchange(const CommandArgs& args) {
    if (args.argument_count() != 3)
        return fail_syntax(L"[strchange String oldchar newchar]");
    const std::wstring_view text = text_argument(args, 1);
    const std::wstring from = with_codes_decoded(text_argument(args, 2));
    const std::wstring to = with_codes_decoded(text_argument(args, 3));
    set_string_result(from.empty() ? std::wstring(text) : replace_all(text, from, to));
}

// A long text is joined whole: only String's own limit cuts the result.
void cmd_strcat(const CommandArgs& args) {
    set_string_result(concat(unquoted(args.token(1)), unquoted(args.token(2))));
}

// Stands in for the characters that would split the text when it travels as one argument.
void cmd_strpack(const CommandArgs& args) {
    set_string_result(args.rest());
    std::ranges::replace(gString, L',', L'\1');
    std::ranges::replace(gString, L'"', L'\2');
    std::ranges::replace(gString, L'\'', L'\3');
}

void cmd_packdatetime(const CommandArgs& args) {
    constexpr int kMaxDateTimeUnits = 127;
    if (args.argument_count() == 0)
        return;
    gString = truncated(args.token(1), kMaxDateTimeUnits);
    std::erase_if(gString, [](wchar_t unit) { return contains(L"/: ", unit) || is_quote(unit); });
}

constexpr CommandEntry kStringCommands[] = {
    {L"strstr", cmd_strstr},     {L"strrstr", cmd_strrstr},     {L"strleft", cmd_strleft},
    {L"strright", cmd_strright}, {L"strmiddle", cmd_strmiddle}, {L"strlen", cmd_strlen},
    {L"strvlen", cmd_strvlen},   {L"strcmp", cmd_strcmp},       {L"stricmp", cmd_stricmp},
    {L"strupr", cmd_strupr},     {L"strlwr", cmd_strlwr},       {L"strchange", cmd_strchange},
    {L"strcat", cmd_strcat},     {L"strpack", cmd_strpack},     {L"packdatetime", cmd_packdatetime},
};
const Registration kCommandsRegistered(kStringCommands);

} // namespace
