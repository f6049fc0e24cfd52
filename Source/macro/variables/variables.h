// "%" references and assignments: user variables, the arguments of the running macro, and system variables.
#pragma once

#include "macro/variables/system_variable.h"

#include <optional>
#include <vector>

struct Reference {
    VarCell value;
    int length = 0;      // as written, with its "!", "%" and indexes
    std::wstring name;   // with its indexes worked out: "list[2]"
    bool isData = false; // a path or a ready-made argument, in which "\" and "%" mean nothing
    bool isSwitchWord = false;
};

// Whether the text begins with "%" or "!%" and something that can begin a name.
bool starts_with_reference(std::wstring_view text);

// The reference that the text begins with. Empty when there is no such variable.
std::optional<Reference> resolve_variable_reference(std::wstring_view text);

// A value as it is put into a command's text.
std::wstring to_text(const VarCell& value);

// Runs "%name=value". False leaves the reason pending.
bool define_variable(std::wstring_view assignment);

// For features that talk to a macro through its variables. Names come without the "%".
std::optional<VarCell> user_variable(std::wstring_view name);
void set_user_variable(std::wstring_view name, VarCell value);

// In the order of their first assignment.
std::vector<std::wstring> user_variable_names();

// All but those whose name begins with "@".
void free_temporary_variables();
void free_user_variables(); // those too
