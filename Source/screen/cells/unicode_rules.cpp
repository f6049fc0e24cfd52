#include "screen/cells/unicode_rules.h"

#include "StdLib/KmrUtil.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kQuotes = L"\"'";

enum Field { kFirst, kLast, kWidthClass, kFaceOrAdvances, kAdvancesAfterFace };

std::wstring_view field_of(std::wstring_view line, Field field) {
    return get_field(line, L", \t", field).value_or(L"");
}

std::optional<std::uint32_t> number_of(std::wstring_view line, Field field) {
    const std::wstring_view text = field_of(line, field);
    const ParsedNumber number = parse_number(text);
    return !text.empty() && number.valid ? std::optional(number.value) : std::nullopt;
}

bool is_within_tables(const UnicodeRule& rule) {
    return rule.last < kSlotTableSize ||
           (rule.first >= kFirstHighPlaneCodePoint && rule.last <= kLastHighPlaneCodePoint);
}

std::optional<UnicodeRule> parse_rule(std::wstring_view line) {
    const auto first = number_of(line, kFirst);
    const auto last = number_of(line, kLast);
    const auto widthClass = number_of(line, kWidthClass);
    if (!first || !last || !widthClass)
        return std::nullopt;

    UnicodeRule rule{.first = std::min(*first, *last),
                     .last = std::max(*first, *last),
                     .widthClass = static_cast<int>(std::min<std::uint32_t>(*widthClass, kWidthToMeasure))};
    if (const std::wstring_view face = field_of(line, kFaceOrAdvances); contains(kQuotes, unit_at(face, 0)))
        rule.face = unquoted(face, kQuotes);
    rule.ownAdvances =
        number_of(line, kFaceOrAdvances).value_or(0) != 0 || number_of(line, kAdvancesAfterFace).value_or(0) != 0;
    return is_within_tables(rule) ? std::optional(rule) : std::nullopt;
}

} // namespace

std::vector<UnicodeRule> parse_unicode_rules(std::string_view bytes) {
    std::vector<UnicodeRule> rules;
    for (const std::wstring& line : split_text_lines(bytes, L";;"))
        if (std::optional<UnicodeRule> rule = parse_rule(line))
            rules.push_back(std::move(*rule));
    return rules;
}

std::vector<UnicodeRule> load_unicode_ini() {
    return parse_unicode_rules(read_whole_file(program_path(L"Unicode.ini")).value_or(""));
}
