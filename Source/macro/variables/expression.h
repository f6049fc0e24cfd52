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
