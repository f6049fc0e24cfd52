// What a system variable is: a row that names a getter, or the global that holds its value.
#pragma once

#include "StdLib/registration.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// The value of a "%" reference. "!%" negates only a bool.
using VarCell = std::variant<bool, std::int64_t, std::wstring>;

// The getter of a family such as "^CheckBox" gets what follows the prefix in the name as written.
using FamilyGetter = VarCell (*)(std::wstring_view suffix);

// What macros see counted from 1, such as a line or a column, has a getter that adds the 1.
using VariableSource = std::variant<bool (*)(), int (*)(), std::int64_t (*)(), std::wstring (*)(), FamilyGetter,
                                    const bool*, const int*, const std::wstring*>;

enum class ValueKind { Other, Path, SwitchWord };

// A literal types a path or a file name as it stands: its "\" is no escape and its "%" no reference.
constexpr auto kHoldsPath = ValueKind::Path;
// The switch word of an option, 1, 0 or -1, reads as a number; "!%" turns it into 1 minus it, as a bool.
constexpr auto kSwitchWord = ValueKind::SwitchWord;

// The few numbers that macros may also set, with "%Name = value", name an assign function.
using VariableAssign = void (*)(std::int64_t);

struct SysVarEntry {
    std::wstring_view name;
    VariableSource source;
    ValueKind kind = ValueKind::Other;
    VariableAssign assign = nullptr;
};
