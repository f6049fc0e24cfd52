#include "edit/reflow/paraheaders.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/reflow_rules.h"
#include "macro/services.h"
#include "screen/paint/color_rules.h"

#include <algorithm>

HeaderLists gHeaderLists;

namespace {

constexpr std::size_t kMostPatterns = 512;
constexpr int kMostPatternUnits = 47;
constexpr int kMostModelUnits = 127;
constexpr int kMostNumberUnits = 31;
constexpr int kMostUnitsBeforePostfix = 9;
constexpr int kMostNumeralsInHeader = 5;
constexpr int kMostHeaderDigits = 6;
constexpr int kMarkerReach = 6;
constexpr std::wstring_view kNumberEnds = L":.)]>";

bool is_wide_at(std::wstring_view text, int index) {
    return index < length_of(text) && text[index] > 0x7F && next_grapheme(slice(text, index)).columns >= 2;
}

std::wstring_view grapheme_at(std::wstring_view text, int index) {
    return slice(text, index, index + std::max(next_grapheme(slice(text, index)).units, 1));
}

bool holds(std::wstring_view list, std::wstring_view character) {
    return !character.empty() && list.find(character) != list.npos;
}

bool is_numeral(std::wstring_view character) {
    return holds(gHeaderLists.numerals, character);
}

bool is_bullet(std::wstring_view character) {
    return holds(gHeaderLists.repeatChars, character) || holds(gHeaderLists.sequenceChars, character);
}

int count_blanks(std::wstring_view text, int from) {
    int count = 0;
    while (unit_at(text, from + count) == L' ')
        ++count;
    return count;
}

// Blanks after a header widen its hanging indent, unless they are all the line holds or would reach the margin.
int blanks_that_count(std::wstring_view line, int from, int rightMargin) {
    const int blanks = count_blanks(line, from);
    return from + blanks >= length_of(line) || blanks >= rightMargin ? 0 : blanks;
}

void append_once(std::wstring& list, std::wstring_view group) {
    if (!group.empty() && list.find(group) == list.npos)
        list += group;
}

std::optional<ParaHeader> header_at(int a, int textColumn) {
    return ParaHeader{a, textColumn};
}

std::optional<ParaHeader> bracketed_header(std::wstring_view line, int a, int rightMargin,
                                           const std::function<bool()>& previousEnds) {
    const std::wstring_view s = slice(line, a);
    const std::wstring& pairs = reflow_rules().prefixPairs;
    for (int p = 0; p + 1 < length_of(pairs) && pairs[p] != L'\0'; p += 2) {
        if (s.empty() || s[0] != pairs[p])
            continue;
        const std::size_t close = s.find(pairs[p + 1], 1);
        if (close == s.npos)
            continue;
        const int number = is_header_number(s.substr(1, close - 1));
        if (number < 0)
            return std::nullopt;
        if (number == 0)
            continue;
        if (!previousEnds())
            return std::nullopt;
        int after = a + static_cast<int>(close) + 1;
        if (pairs[p] <= 0x7F && (unit_at(line, after) == L' ' || unit_at(line, after) == L'.'))
            ++after;
        if (is_header_postfix(unit_at(line, after)))
            ++after;
        return header_at(a, display_width(slice(line, 0, after)) + blanks_that_count(line, after, rightMargin));
    }
    return std::nullopt;
}

// "第..章": the first unit, then the rest of the pattern soon after.
std::optional<int> range_pattern_end(std::wstring_view s, std::wstring_view pattern) {
    const std::wstring_view rest = pattern.substr(3);
    const std::size_t at = s.find(rest, 1);
    if (rest.empty() || at == s.npos || at > kMarkerReach + rest.size())
        return std::nullopt;
    return static_cast<int>(s.find(pattern.back()) + 1);
}

// "問：" among the first units of the line.
std::optional<int> marker_end(std::wstring_view s, wchar_t marker) {
    const std::size_t at = s.find(marker);
    if (at == s.npos || at >= kMarkerReach)
        return std::nullopt;
    const wchar_t next = unit_at(s, static_cast<int>(at) + 1);
    return next == L'：' || next == L'︰' ? std::optional(static_cast<int>(at) + 1) : std::nullopt;
}

std::optional<ParaHeader> pattern_header(std::wstring_view line, int a) {
    const std::wstring_view s = slice(line, a);
    const std::wstring& postfixes = reflow_rules().postfixChars;
    for (const std::wstring& pattern : gHeaderLists.patterns) {
        std::optional<int> end;
        if (pattern.size() > 3 && pattern.substr(1, 2) == L".." && pattern[0] == s[0])
            end = range_pattern_end(s, pattern);
        else if (pattern.starts_with(L"*問"))
            end = marker_end(s, L'問');
        else if (pattern.starts_with(L"*答"))
            end = marker_end(s, L'答');
        else if (s.starts_with(pattern)) {
            const wchar_t last = pattern.back();
            const bool hangs = last == L'.' || last == L':' || contains(std::wstring_view(postfixes), last);
            return header_at(a, hangs ? a + display_width(pattern) : a);
        }
        if (end)
            return header_at(a, a + display_width(s.substr(0, *end)));
    }
    return std::nullopt;
}

std::optional<ParaHeader> wide_header(std::wstring_view line, int a, const std::function<bool()>& previousEnds) {
    const std::wstring_view s = slice(line, a);
    const std::wstring_view c = grapheme_at(s, 0);
    if (is_bullet(c)) {
        if (!previousEnds())
            return std::nullopt;
        const int after = length_of(c);
        const int postfix = is_header_postfix(unit_at(s, after)) ? display_width(grapheme_at(s, after)) : 0;
        return header_at(a, a + 2 + postfix);
    }
    if (auto header = pattern_header(line, a))
        return header;
    if (!is_numeral(c))
        return std::nullopt;
    int end = 0;
    for (int count = 0; count < kMostNumeralsInHeader && is_numeral(grapheme_at(s, end)); ++count)
        end += length_of(grapheme_at(s, end));
    if (!is_header_postfix(unit_at(s, end)) || !previousEnds())
        return std::nullopt;
    // Two columns for the postfix, narrow or wide, so that a narrow one has its blank.
    return header_at(a, a + display_width(s.substr(0, end)) + 2);
}

std::optional<ParaHeader> numbered_header(std::wstring_view line, int a, int rightMargin,
                                          const std::function<bool()>& previousEnds, bool& tryBrackets) {
    const std::wstring_view s = slice(line, a);
    std::size_t r = s.find(L'.');
    if (r == s.npos)
        r = s.find(L':');
    if (r == s.npos)
        r = s.find(reflow_rules().postfix1);
    if (r == s.npos)
        return std::nullopt;
    tryBrackets = false;
    if (r > kMostUnitsBeforePostfix || is_header_number(s.substr(0, r)) == 0 || !previousEnds())
        return std::nullopt;
    const int ri = a + static_cast<int>(r);
    const int rColumn = display_width(slice(line, 0, ri));
    if (is_wide_at(line, ri)) {
        const int after = ri + length_of(grapheme_at(line, ri));
        return header_at(a, rColumn + 2 + blanks_that_count(line, after, rightMargin));
    }
    const wchar_t next = unit_at(line, ri + 1);
    if (next != L' ' && next != L'\0' && is_digit(s[0]) && is_digit(next))
        return std::nullopt;
    if (r > 0 && is_ascii_letter(s[r - 1]) && next == L' ' && r != 1)
        return std::nullopt;
    return header_at(a, rColumn + 1 + blanks_that_count(line, ri + 1, rightMargin));
}

struct DigitLists {
    std::wstring digits, digits2, digits3;
    wchar_t unit0, unit00, unit10, unit100, unit1000;
};

const DigitLists& digit_lists() {
    static const DigitLists lists = [] {
        constexpr int kDigitUnits = 29;
        const auto first = [](MessageKey key) { return unit_at(get_message_text(key), 0, L' '); };
        return DigitLists{
            std::wstring(truncated(get_message_text(L"Reflow/ChiToDigit"), kDigitUnits)),
            std::wstring(truncated(get_message_text(L"Reflow/ChiToDigit2"), kDigitUnits)),
            std::wstring(truncated(get_message_text(L"Reflow/ChiToDigit3"), kDigitUnits)),
            first(L"Reflow/Unit0"),
            first(L"Reflow/Unit00"),
            first(L"Reflow/Unit10"),
            first(L"Reflow/Unit100"),
            first(L"Reflow/Unit1000"),
        };
    }();
    return lists;
}

std::optional<int> digits_in(std::wstring_view text, std::wstring_view list) {
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const wchar_t unit : text) {
        const std::size_t digit = list.find(unit);
        if (digit == list.npos || digit > 9 || value > INT32_MAX / 10)
            return std::nullopt;
        value = value * 10 + static_cast<int>(digit);
    }
    return static_cast<int>(value);
}

std::optional<int> with_units(std::wstring_view text, const DigitLists& d) {
    std::int64_t v = 0, sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t u = text[i];
        if (u == d.unit1000)
            v *= 1000;
        else if (u == d.unit100)
            v *= 100;
        else if (u == d.unit10)
            v = i == 0 ? 10 : v * 10;
        else if (u == d.unit0 || u == d.unit00)
            continue;
        else if (const std::size_t digit = d.digits.find(u); digit != d.digits.npos && digit <= 9)
            sum += std::exchange(v, static_cast<std::int64_t>(digit));
        else
            return std::nullopt;
        if (v + sum > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int>(v + sum);
}

std::wstring spelled(int value, NumeralStyle style) {
    const std::wstring decimal = std::to_wstring(value);
    switch (style) {
    case NumeralStyle::WithUnits: return number_to_chinese_words(decimal).value_or(L"");
    case NumeralStyle::FullWidth: return to_full_width_text(decimal);
    case NumeralStyle::Digits: break;
    }
    return number_to_chinese_digits(decimal);
}

// Beside the punctuation that ends a number, the full-width postfixes do, so that １． counts on as 1. does.
bool ends_number(wchar_t unit) {
    return contains(kNumberEnds, unit) || is_header_postfix(unit);
}

bool is_suffix_unit(wchar_t unit) {
    return ends_number(unit) || unit == L' ' || unit == L'　';
}

// The next character of a group of bullets; none after its last.
std::optional<std::wstring> next_in_group(std::wstring_view list, std::wstring_view character) {
    const std::size_t at = list.find(character);
    const std::wstring_view next = grapheme_at(list, static_cast<int>(at + character.size()));
    if (next.empty() || next == L"*" || next == L"." || next == L" ")
        return std::nullopt;
    return std::wstring(next);
}

// The list of numerals that holds the character, so that counting never runs on into the next list.
std::wstring_view own_numeral_list(std::wstring_view numeral) {
    for (const std::wstring& list : gHeaderLists.numeralLists)
        if (holds(list, numeral))
            return list;
    return gHeaderLists.numerals;
}

std::optional<std::wstring> next_number(std::wstring_view number) {
    if (number.empty())
        return std::nullopt;
    const bool listedNumeral =
        is_wide_at(number, 0) && length_of(grapheme_at(number, 0)) == length_of(number) && is_numeral(number);
    if (listedNumeral)
        if (auto next = next_in_group(own_numeral_list(number), number))
            return next;
    if (is_ascii_letter(number[0]))
        return std::wstring(1, static_cast<wchar_t>(number[0] + 1));
    if (std::all_of(number.begin(), number.end(), [](wchar_t u) { return is_digit(u) || u == L'.' || u == L','; })) {
        std::wstring digits;
        std::copy_if(number.begin(), number.end(), std::back_inserter(digits), is_digit);
        return std::to_wstring(to_int64(digits) + 1);
    }
    const auto value = chinese_numeral_to_number(number);
    // The last numeral of its list, that no number spells: the header stays as it is.
    if (!value)
        return listedNumeral ? std::optional(std::wstring(number)) : std::nullopt;
    return spelled(value->value + 1, value->style);
}

struct HeaderNumber {
    std::wstring_view opening;
    std::wstring_view number;
    std::wstring_view suffix;
};

HeaderNumber split_header(std::wstring_view model) {
    const ReflowRules& rules = reflow_rules();
    HeaderNumber parts;
    wchar_t closing = L'\0';
    if (model[0] == L'(' || model[0] == rules.openChar) {
        closing = model[0] == L'(' ? L')' : rules.closeChar;
        parts.opening = model.substr(0, 1);
        model.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < model.size() && end < kMostNumberUnits && model[end] != closing && !ends_number(model[end]))
        ++end;
    parts.number = model.substr(0, end);
    std::size_t suffixEnd = end;
    while (suffixEnd < model.size() && (model[suffixEnd] == closing || is_suffix_unit(model[suffixEnd])))
        ++suffixEnd;
    parts.suffix = model.substr(end, suffixEnd - end);
    return parts;
}

std::wstring current_line_header_text() {
    if (!gCurrentDocument)
        return {};
    Document& document = *gCurrentDocument;
    const auto header = header_of_line(document, document.currentLineNo);
    if (!header)
        return {};
    const int from = index_at_column(gLineBuf, header->headerColumn);
    const int to = std::min(index_at_column(gLineBuf, header->textColumn), from + kMostModelUnits);
    return std::wstring(slice(gLineBuf, from, to));
}

void cmd_first_paraheader() {
    if (!gCurrentDocument)
        return;
    const std::wstring& list = gHeaderLists.sequenceChars;
    const std::wstring_view here = grapheme_at(gLineBuf, gCurrentDocument->charIndex);
    const std::size_t at = holds(list, here) ? list.rfind(L"* ", list.find(here)) : list.npos;
    set_string_result(at == list.npos ? std::wstring(L"NULL") : std::wstring(grapheme_at(list, at + 2)));
}

void cmd_next_paraheader(const CommandArgs& args) {
    const std::wstring_view argument = truncated(trim_blanks(args.rest(2)), kMostModelUnits);
    const std::wstring model = argument.empty() ? current_line_header_text() : std::wstring(argument);
    set_string_result(model.empty() ? L"1. " : next_paraheader(model));
}

void cmd_set_paraheader(const OptionValue& value) {
    add_paraheader_rule(value.text);
}

std::wstring var_ParaHeader() {
    const std::wstring header = current_line_header_text();
    return header.empty() ? L"NULL" : header;
}

std::int64_t var_ParaHeaderNum() {
    const std::wstring header(truncated(current_line_header_text(), kMostNumberUnits));
    if (header.empty())
        return 0;
    const std::wstring_view first = grapheme_at(header, 0);
    if (holds(gHeaderLists.repeatChars, first))
        return -1;
    const std::wstring& sequence = gHeaderLists.sequenceChars;
    if (holds(sequence, first)) {
        const std::size_t at = sequence.find(first);
        const std::size_t group = sequence.rfind(L"* ", at);
        const std::wstring_view before = slice(sequence, static_cast<int>(group + 2), static_cast<int>(at));
        int place = 1;
        for (int i = 0; i < length_of(before); i += std::max(next_grapheme(slice(before, i)).units, 1))
            ++place;
        return place;
    }
    const std::wstring_view number = split_header(header).number;
    if (!number.empty() && std::all_of(number.begin(), number.end(), is_digit))
        return to_int64(number);
    return std::max(chinese_numeral_to_number(number).value_or(ChineseNumber{}).value, 0);
}

bool var_IsSingleParaHeader() {
    const std::wstring_view text = trim_start(gLineBuf, L" 　");
    return is_bullet(grapheme_at(text, 0));
}

constexpr CommandEntry kHeaderCommands[] = {
    {L"first paraheader", cmd_first_paraheader},
    {L"next paraheader", cmd_next_paraheader},
};
const Registration kCommandsRegistered(kHeaderCommands);

constexpr OptionAction kHeaderOptions[] = {{L"PARAHEADER", cmd_set_paraheader}};
const Registration kOptionsRegistered(kHeaderOptions);

constexpr SysVarEntry kHeaderVariables[] = {
    {L"ParaHeader", var_ParaHeader},
    {L"ParaHeaderNum", var_ParaHeaderNum},
    {L"IsSingleParaHeader", var_IsSingleParaHeader},
};
const Registration kVariablesRegistered(kHeaderVariables);

} // namespace

void add_paraheader_rule(std::wstring_view value) {
    value = trim_end(value);
    if (value.empty())
        return;
    if (value.size() >= 4 && value.substr(1, 2) == L"..") {
        if (holds(gHeaderLists.repeatChars, value.substr(0, 1)))
            return;
        for (wchar_t unit = value[0]; unit <= value[3] && unit >= value[0]; ++unit)
            gHeaderLists.repeatChars += unit;
        return;
    }
    if (value[0] == L'(') {
        if (!value.ends_with(L')') || value.size() < 3 || gHeaderLists.patterns.size() >= kMostPatterns)
            return;
        const std::wstring pattern(truncated(value.substr(1, value.size() - 2), kMostPatternUnits));
        if (std::find(gHeaderLists.patterns.begin(), gHeaderLists.patterns.end(), pattern) ==
            gHeaderLists.patterns.end())
            gHeaderLists.patterns.push_back(pattern);
        return;
    }
    if (value[0] == L'*' || value[0] == L'.') {
        const std::wstring_view group = trim_start(slice(value, 2));
        std::wstring& list = value[0] == L'*' ? gHeaderLists.sequenceChars : gHeaderLists.repeatChars;
        if (!group.empty() && list.find(group) == list.npos)
            list += concat(value.substr(0, 1), L" ", group);
        return;
    }
    if (gHeaderLists.numerals.find(value) == std::wstring::npos)
        gHeaderLists.numeralLists.emplace_back(value);
    append_once(gHeaderLists.numerals, value);
}

std::optional<ParaHeader> find_paraheader(std::wstring_view line, int rightMargin,
                                          const std::function<bool()>& previousEndsParagraph) {
    const int a = std::max(0, static_cast<int>(line.find_first_not_of(L' ')));
    if (a >= length_of(line))
        return std::nullopt;
    const std::wstring_view s = slice(line, a);
    if (is_wide_at(line, a)) {
        if (auto header = wide_header(line, a, previousEndsParagraph))
            return header;
    } else if (s.starts_with(L". ")) {
        return header_at(a, a + 2);
    } else if (is_ascii_letter(s[0]) || is_digit(s[0])) {
        bool tryBrackets = true;
        auto header = numbered_header(line, a, rightMargin, previousEndsParagraph, tryBrackets);
        if (header || !tryBrackets)
            return header;
    }
    return bracketed_header(line, a, rightMargin, previousEndsParagraph);
}

int is_header_number(std::wstring_view units) {
    if (units.empty())
        return 0;
    const wchar_t first = units[0];
    if (first == L' ')
        return 0;
    if (is_wide_at(units, 0)) {
        int count = 0;
        for (int i = 0; i < length_of(units); ++count) {
            const std::wstring_view character = grapheme_at(units, i);
            const bool narrow = is_ascii_letter(character[0]) || is_digit(character[0]);
            if (!narrow && !is_numeral(character))
                return 0;
            i += length_of(character);
        }
        return count > kMostNumeralsInHeader ? -1 : 1;
    }
    if (is_ascii_letter(first))
        return units.size() == 1 ? 1 : 0;
    if (is_digit(first)) {
        if (!std::all_of(units.begin() + 1, units.end(), [](wchar_t u) { return is_digit(u) || u == L'-'; }))
            return 0;
        return length_of(units) > kMostHeaderDigits ? -1 : 1;
    }
    return 0;
}

std::optional<ChineseNumber> chinese_numeral_to_number(std::wstring_view text) {
    const DigitLists& d = digit_lists();
    if (text.empty())
        return std::nullopt;
    const bool hasUnits = text.find_first_of(std::wstring{d.unit10, d.unit100, d.unit1000}) != text.npos;
    if (hasUnits) {
        const auto value = with_units(text, d);
        return value ? std::optional(ChineseNumber{*value, NumeralStyle::WithUnits}) : std::nullopt;
    }
    if (const auto value = digits_in(text, d.digits))
        return ChineseNumber{*value, NumeralStyle::Digits};
    if (const auto value = digits_in(text, d.digits3))
        return ChineseNumber{*value, NumeralStyle::Digits};
    if (const auto value = digits_in(text, d.digits2))
        return ChineseNumber{*value, NumeralStyle::FullWidth};
    return std::nullopt;
}

std::wstring next_paraheader(std::wstring_view model) {
    model = truncated(model, kMostModelUnits);
    if (model.empty())
        return L"1. ";
    const std::wstring_view first = grapheme_at(model, 0);
    if (is_wide_at(model, 0) && holds(gHeaderLists.repeatChars, first))
        return std::wstring(model);
    if (is_wide_at(model, 0) && holds(gHeaderLists.sequenceChars, first)) {
        const auto next = next_in_group(gHeaderLists.sequenceChars, first);
        return next ? concat(*next, model.substr(first.size())) : std::wstring(model);
    }
    if (contains(std::wstring_view(L"!@#$%?>.+*"), model[0])) {
        std::size_t end = 1;
        while (end < model.size() && is_suffix_unit(model[end]))
            ++end;
        return std::wstring(model.substr(0, end));
    }
    const HeaderNumber parts = split_header(model);
    const auto next = next_number(parts.number);
    if (!next)
        return get_message_text(L"Reflow/Unit0");
    return concat(parts.opening, *next, parts.suffix);
}

bool previous_line_ends_paragraph(Document& document, LineNo lineNo) {
    if (lineNo <= 0)
        return true;
    if (is_protected_line(document, lineNo - 1))
        return true;
    const std::wstring_view above = line_text(document, lineNo - 1);
    const int aboveIndent = leading_blanks(above);
    const std::wstring_view here = line_text(document, lineNo);
    const int hereIndent = leading_blanks(here);
    const std::wstring_view text = trim_end(line_text(document, lineNo - 1));
    if (aboveIndent != hereIndent || display_width(text) < gRightMargin || text.empty())
        return true;
    const wchar_t last = text.back();
    return contains(std::wstring_view(L".:!?"), last) ||
           contains(std::wstring_view(reflow_rules().paragraphEndChars), last);
}

std::optional<ParaHeader> header_of_line(Document& document, LineNo lineNo) {
    const std::wstring line(line_text(document, lineNo));
    return find_paraheader(line, gRightMargin, [&] { return previous_line_ends_paragraph(document, lineNo); });
}
