// Small operations on UTF-16 text. None reads outside the view it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr wchar_t kIdeographicSpace = 0x3000;

// Indexes and lengths are ints throughout, as columns are: a line is short, and -1 is a useful "none".
constexpr int length_of(std::wstring_view text) {
    return static_cast<int>(text.size());
}

// The unit at an index, or `outside` before the start and past the end.
constexpr wchar_t unit_at(std::wstring_view text, int index, wchar_t outside = L'\0') {
    return index >= 0 && index < length_of(text) ? text[index] : outside;
}

// The units from `first` up to but excluding `last`, both held within the text.
std::wstring_view slice(std::wstring_view text, int first, int last = INT32_MAX);

// Whole characters

constexpr bool is_high_surrogate(wchar_t unit) {
    return (unit & 0xFC00) == 0xD800;
}

constexpr bool is_low_surrogate(wchar_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}

struct CodePoint {
    char32_t value = 0;
    int units = 0; // 2 for a surrogate pair, 0 past the end
};

// Half a pair on its own is a character of one unit.
constexpr CodePoint code_point_at(std::wstring_view text, int index) {
    if (index < 0 || index >= length_of(text))
        return {};
    const wchar_t first = text[index];
    if (const wchar_t second = unit_at(text, index + 1); is_high_surrogate(first) && is_low_surrogate(second))
        return {static_cast<char32_t>(0x10000 + ((first & 0x3FF) << 10) + (second & 0x3FF)), 2};
    return {first, 1};
}

std::wstring to_utf16(char32_t codePoint);

// The index itself, or the one before it when it points into the middle of a surrogate pair.
int char_start(std::wstring_view text, int index);

// At most `units` units from the start, never ending in half a pair.
std::wstring_view truncated(std::wstring_view text, int units);

// Comparing without regard to case

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b);
bool starts_with_ignoring_case(std::wstring_view text, std::wstring_view prefix);
bool ends_with_ignoring_case(std::wstring_view text, std::wstring_view suffix);
int compare_ignoring_case(std::wstring_view a, std::wstring_view b);
wchar_t to_upper(wchar_t unit);
wchar_t to_lower(wchar_t unit);
std::wstring to_upper(std::wstring_view text);
std::wstring to_lower(std::wstring_view text);

// Classes of characters

constexpr bool is_digit(wchar_t unit) {
    return unit >= L'0' && unit <= L'9';
}

constexpr bool is_ascii_letter(wchar_t unit) {
    return (unit >= L'A' && unit <= L'Z') || (unit >= L'a' && unit <= L'z');
}

// By the Unicode classes, whatever the C locale is.
bool is_letter(wchar_t unit);
bool is_letter_or_digit(wchar_t unit);

// Cutting and joining

constexpr bool contains(std::wstring_view text, auto part) {
    return text.find(part) != std::wstring_view::npos;
}

std::wstring_view trim_blanks(std::wstring_view text, std::wstring_view blanks = L" ");
std::wstring_view trim_start(std::wstring_view text, std::wstring_view blanks = L" ");
std::wstring_view trim_end(std::wstring_view text, std::wstring_view blanks = L" ");

// How many blanks open the text: all of its units when it holds nothing else.
int leading_blanks(std::wstring_view text, std::wstring_view blanks = L" ");

// Drops one leading and one trailing quote, each if it is there.
std::wstring_view unquoted(std::wstring_view text, std::wstring_view quotes = L"\"");

// Keeps empty pieces: "a,,b" has three.
std::vector<std::wstring_view> split(std::wstring_view text, wchar_t separator);

std::wstring replace_all(std::wstring_view text, std::wstring_view from, std::wstring_view to);

template <class... Pieces>
std::wstring concat(const Pieces&... pieces) {
    std::wstring joined;
    ((joined += pieces), ...);
    return joined;
}

// Between double quotes, and nothing inside escaped: for words that only this program reads back.
inline std::wstring quoted(std::wstring_view text) {
    return concat(L'"', text, L'"');
}

// Numbers

// The decimal number that the text begins with, after blanks and a sign; 0 without one. Saturates.
int to_int(std::wstring_view text);
std::int64_t to_int64(std::wstring_view text);

// The whole text as a decimal number with an optional sign, such as "-12" or "+7"; none for any other text, and
// for one of more than 18 digits, which might not fit.
std::optional<std::int64_t> whole_number(std::wstring_view text);
