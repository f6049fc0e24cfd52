// The order in which `sort` puts lines: pure comparisons of the keys that it takes from them.
#pragma once

#include <compare>
#include <string_view>

struct SortOrder {
    bool descending = false;
    bool exactCase = false;
    bool numeric = false; // a number at the start of the key is compared by its value
    // A block's key goes on after an equal number; a whole line's is then decided.
    bool numberDecidesTies = true;
};

// A key is the part of a line that is compared. Past its end, a key reads as blanks, and yet the longer one sorts
// first where they agree: a line with a trailing blank before the same line without it. An empty key sorts first.
std::weak_ordering compare_sort_keys(std::wstring_view a, std::wstring_view b, const SortOrder& order);

// The numbers at the start of two keys, by value however long they are: digits, and a "-" at the start.
std::strong_ordering compare_leading_numbers(std::wstring_view a, std::wstring_view b);

// For the rows of a table: unit by unit, without folding case or reading numbers.
std::strong_ordering compare_table_keys(std::wstring_view a, std::wstring_view b, bool descending);
