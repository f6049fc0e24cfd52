// The ".KEYDEFS" report: every option, key, macro and variable, written as the profile lines that would make them.
#pragma once

#include <string>
#include <vector>

// A text may hold line breaks, where a macro body was written on several lines.
std::vector<std::wstring> settings_dump_lines();

// Fills the current document with them, the cursor at the bottom.
void dump_settings_and_keys();
