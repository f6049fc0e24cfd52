// Picking fields and words out of a command's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxFieldUnits = 255;

// Splits a text by a pattern such as L"%s,%s,%d": each field is followed by the character that ends it. %S keeps
// leading blanks, while %s and %d (for to_int) drop them. A CR or a field of kMaxFieldUnits ends the scan.
// The result has one text for each field of the pattern, empty where the input did not reach.
std::vector<std::wstring> scan_command_args(std::wstring_view input, std::wstring_view pattern);

enum class LetterCase { Ignore, Match };

// The index of the first occurrence.
std::optional<int> find_text(std::wstring_view text, std::wstring_view pattern, LetterCase letterCase);
