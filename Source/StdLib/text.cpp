#include "StdLib/text.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace {

constexpr wchar_t kFirstNonAscii = 0x80;
constexpr wchar_t kAsciiCaseDistance = L'a' - L'A';

} // namespace

std::wstring_view slice(std::wstring_view text, int first, int last) {
    first = std::clamp(first, 0, length_of(text));
    last = std::clamp(last, first, length_of(text));
    return text.substr(first, last - first);
}

std::wstring to_utf16(char32_t codePoint) {
    constexpr char32_t kFirstSupplementary = 0x10000;
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    constexpr wchar_t kReplacementCharacter = 0xFFFD;
    if (codePoint > kLastCodePoint)
        return {kReplacementCharacter};
    if (codePoint < kFirstSupplementary)
        return {static_cast<wchar_t>(codePoint)};
    const char32_t offset = codePoint - kFirstSupplementary;
    return {static_cast<wchar_t>(0xD800 + (offset >> 10)), static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
}

int char_start(std::wstring_view text, int index) {
    return is_low_surrogate(unit_at(text, index)) && is_high_surrogate(unit_at(text, index - 1)) ? index - 1 : index;
}

std::wstring_view truncated(std::wstring_view text, int units) {
    return slice(text, 0, char_start(text, units));
}

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && compare_ignoring_case(a, b) == 0;
}

bool starts_with_ignoring_case(std::wstring_view text, std::wstring_view prefix) {
    return equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

bool ends_with_ignoring_case(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && equals_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

int compare_ignoring_case(std::wstring_view a, std::wstring_view b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i])
            continue;
        if (const int difference = to_lower(a[i]) - to_lower(b[i]); difference != 0)
            return difference < 0 ? -1 : 1;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

wchar_t to_upper(wchar_t unit) {
    if (unit >= kFirstNonAscii)
        CharUpperBuffW(&unit, 1);
    else if (unit >= L'a' && unit <= L'z')
        unit -= kAsciiCaseDistance;
    return unit;
}

wchar_t to_lower(wchar_t unit) {
    if (unit >= kFirstNonAscii)
        CharLowerBuffW(&unit, 1);
    else if (unit >= L'A' && unit <= L'Z')
        unit += kAsciiCaseDistance;
    return unit;
}

std::wstring to_upper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& unit : upper)
        unit = to_upper(unit);
    return upper;
}

std::wstring to_lower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& unit : lower)
        unit = to_lower(unit);
    return lower;
}

bool is_letter(wchar_t unit) {
    return unit < kFirstNonAscii ? is_ascii_letter(unit) : IsCharAlphaW(unit) != FALSE;
}

bool is_letter_or_digit(wchar_t unit) {
    return unit < kFirstNonAscii ? is_ascii_letter(unit) || is_digit(unit) : IsCharAlphaNumericW(unit) != FALSE;
}

std::wstring_view trim_blanks(std::wstring_view text, std::wstring_view blanks) {
    return trim_end(trim_start(text, blanks), blanks);
}

std::wstring_view trim_start(std::wstring_view text, std::wstring_view blanks) {
    return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}

std::wstring_view trim_end(std::wstring_view text, std::wstring_view blanks) {
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

int leading_blanks(std::wstring_view text, std::wstring_view blanks) {
    return length_of(text) - length_of(trim_start(text, blanks));
}

std::wstring_view unquoted(std::wstring_view text, std::wstring_view quotes) {
    if (!text.empty() && contains(quotes, text.front()))
        text.remove_prefix(1);
    if (!text.empty() && contains(quotes, text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::wstring_view> split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring_view> pieces;
    for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::wstring replace_all(std::wstring_view text, std::wstring_view from, std::wstring_view to) {
    if (from.empty())
        return std::wstring(text);
    std::wstring replaced;
    for (auto found = text.find(from); found != text.npos; found = text.find(from)) {
        replaced.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    replaced += text;
    return replaced;
}

int to_int(std::wstring_view text) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(to_int64(text), Limits::min(), Limits::max()));
}

std::int64_t to_int64(std::wstring_view text) {
    using Limits = std::numeric_limits<std::int64_t>;
    text = trim_start(text, L" \t");
    const bool negative = text.starts_with(L'-');
    if (negative || text.starts_with(L'+'))
        text.remove_prefix(1);

    std::int64_t value = 0;
    for (int i = 0; is_digit(unit_at(text, i)); ++i) {
        const int digit = text[i] - L'0';
        if (value > (Limits::max() - digit) / 10)
            return negative ? Limits::min() : Limits::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> whole_number(std::wstring_view text) {
    constexpr std::size_t kMostDigits = 18;
    const std::wstring_view digits = text.starts_with(L'-') || text.starts_with(L'+') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > kMostDigits || !std::ranges::all_of(digits, is_digit))
        return std::nullopt;
    return to_int64(text);
}
