// The calculator: finds the numbers in any text and adds, multiplies or averages them, in floating point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// How numbers with no operator between them are combined.
enum class CalcOperation { Sum, Product, Average };

// To 12 digits, with thousands separators and a "$" when the text has them. Empty after a division by zero, which the
// average of no numbers also is.
std::optional<std::wstring> calculate(CalcOperation operation, std::wstring_view text);

// The same, saying in the status bar why there is no result; a division by zero leaves 0 in gCalResult.
std::optional<std::wstring> calculate_or_explain(CalcOperation operation, std::wstring_view text);

// The same for what the user typed, where "@" and a name stand for that file's text. When there is no result, the
// status bar says why.
std::optional<std::wstring> calc_over_text(CalcOperation operation, std::wstring_view source);

// %CalResult: the last result shown.
extern std::wstring gCalResult;

// In the status bar, and kept in gCalResult. Nothing while an error is pending, or for an empty text.
void show_calc_result(std::wstring_view result);
