// Where the elements of macro text end. An element may go on over several lines when each further one is indented.
#pragma once

#include <optional>
#include <string_view>

constexpr std::wstring_view kCommentStart = L";;";
constexpr std::wstring_view kBlanksAndTabs = L" \t";

// `text` begins after the opening bracket. The index of its partner, counting nested pairs and passing over a
// bracket between two backslashes. A further line must begin with a blank.
std::optional<int> find_matching_bracket(std::wstring_view text, wchar_t open = L'[', wchar_t close = L']');

// The index of the first `terminator` or NUL, or else the text's length. Empty when a line that begins with neither
// a blank nor a tab comes first.
std::optional<int> find_on_continued_lines(std::wstring_view text, wchar_t terminator);

// The text up to its first line feed. A carriage return before that is still part of it.
std::wstring_view first_line(std::wstring_view text);
