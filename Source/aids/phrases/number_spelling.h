// Spelling numbers in Chinese, with the numerals and units that message.ini gives in its section Phrase.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The most integer digits that can be spelled.
constexpr int kMostSpelledDigits = 16;

// "1205" as 一千二百零五, with "Phrase/Dot" and the digits after it for a fraction. Commas are passed over. Empty
// for a text without digits; none, with "Edit/NumberTooLarge" pending, for more than 16 of them.
std::optional<std::wstring> number_to_chinese_words(std::wstring_view number);

// "1205" as 一二〇五, digit by digit, however many there are. Other characters are passed over, and each "." is
// "Phrase/Dot".
std::wstring number_to_chinese_digits(std::wstring_view number);

// "1205.5" as 壹仟貳佰零伍元伍角整, with the numerals, units and endings of section Phrase. Commas are passed over, and
// decimals after the second too. Empty without integer digits; none, with "Edit/NumberTooLarge" pending, for more than
// 16 of them.
std::optional<std::wstring> spell_amount(std::wstring_view amount);

// Digits grouped by three with commas, as in 1,234,567.89: a number, never a date.
bool is_grouped_number(std::wstring_view text);

// A date such as 1999/4/1 or 4/1, or a time such as 12:30:45, with "Phrase/Date" or "Phrase/Time" after its parts.
// The year, a field of four digits or one above 31, comes first. Styles: 1 as typed, 2 full-width digits, 3 in words,
// with a four-digit year digit by digit, 4 digit by digit; any other writes only the suffixes. None when the text
// is no date or time: a fourth field, fewer than three without "/" or ":", or a grouped number.
std::optional<std::wstring> spell_date_time(std::wstring_view text, int dateStyle, int timeStyle);

// One field of a date or time in one of those styles.
std::wstring spell_date_part(int style, std::wstring_view field);

// Each character that "Phrase/HalfChar" lists as its counterpart in "Phrase/FullChar"; others are dropped.
// "NULL" when none is left.
std::wstring to_full_width_text(std::wstring_view text);
