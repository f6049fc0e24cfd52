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

// "1205" as 一二〇五, digit by digit.
std::wstring number_to_chinese_digits(std::wstring_view number);

// Each character that "Phrase/HalfChar" lists as its counterpart in "Phrase/FullChar"; others are dropped.
// "NULL" when none is left.
std::wstring to_full_width_text(std::wstring_view text);
