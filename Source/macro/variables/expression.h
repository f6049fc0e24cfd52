// Integer expressions and conditions. Arithmetic is 32-bit and wraps.
#pragma once

#include "macro/variables/system_variable.h"

#include <optional>

// A number or a text. Empty on an error, whose key is then pending.
std::optional<VarCell> eval_expression(std::wstring_view text);

// For an argument that must be a number. Empty on an error, as above, and for a text.
std::optional<int> eval_number(std::wstring_view text);

// A comparison with an undefined variable is false, and no error.
std::optional<bool> eval_condition(std::wstring_view text);

// The quotes of a text in an expression, an assignment or the argument of a string command.
constexpr std::wstring_view kQuotes = L"\"'";

constexpr bool is_quote(wchar_t unit) {
    return kQuotes.find(unit) != std::wstring_view::npos;
}

// For a text that begins with a quote: what follows it, up to the same quote or the end.
std::wstring_view quoted_content(std::wstring_view text);

// What may stand between the elements of an expression or a condition.
constexpr std::wstring_view kExpressionBlanks = L" \t\r\n";

// Parentheses and indexes nest this deep, so that no text can exhaust the stack.
constexpr int kMaxExpressionDepth = 100;
