#include "macro/builtins/text_scan.h"

#include "StdLib/text.h"

namespace {

// Takes one field and its separator off the input, or all of the input when the field ends the scan.
std::wstring_view take_field(std::wstring_view& input, bool keepsBlanks, std::optional<wchar_t> separator) {
    if (!keepsBlanks)
        input = trim_start(input);
    const std::wstring_view reach = truncated(input.substr(0, input.find(L'\r')), kMaxFieldUnits);
    const std::size_t end = separator ? reach.find(*separator) : std::wstring_view::npos;
    input = end == std::wstring_view::npos ? std::wstring_view() : input.substr(end + 1);
    if (separator == L' ')
        input = trim_start(input);
    return reach.substr(0, end);
}

} // namespace

std::vector<std::wstring> scan_command_args(std::wstring_view input, std::wstring_view pattern) {
    std::vector<std::wstring> fields;
    for (int index = 0; index + 1 < length_of(pattern); ++index) {
        if (pattern[index] != L'%')
            continue;
        const wchar_t conversion = pattern[++index];
        const auto separator = ++index < length_of(pattern) ? std::optional(pattern[index]) : std::nullopt;
        std::wstring_view field = take_field(input, conversion == L'S', separator);
        // What closes the pattern also closes a list of numbers that is shorter than the pattern.
        if (const std::size_t close = field.find(pattern.back()); conversion == L'd' && close != field.npos) {
            field = field.substr(0, close);
            input = {};
        }
        fields.emplace_back(field);
    }
    return fields;
}

std::optional<int> find_text(std::wstring_view text, std::wstring_view pattern, LetterCase letterCase) {
    const std::size_t index =
        letterCase == LetterCase::Match ? text.find(pattern) : to_upper(text).find(to_upper(pattern));
    return index == std::wstring_view::npos ? std::nullopt : std::optional(static_cast<int>(index));
}
