// The table of all system variables, gathered from the rows that their owners register.
#pragma once

#include "macro/variables/system_variable.h"

// By exact name, or else the family with the longest prefix of it. Null when there is neither.
const SysVarEntry* find_system_variable(std::wstring_view name);

// `name` is the one that found the entry: it tells a family's getter which member is meant.
VarCell read_system_variable(const SysVarEntry& entry, std::wstring_view name);
