// The faces installed on the system, for lists that let the user pick one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Without the vertical faces, each once, in the order the system gives them. A Chinese face is one whose name begins
// with a double-width character.
struct FontNames {
    std::vector<std::wstring> chinese;
    std::vector<std::wstring> others;
};

FontNames enum_fonts();

enum class FontNameKind { ChineseFirst, OnlyChinese, OnlyOthers };

// Adds the names to a list or combo box with its add message (LB_ADDSTRING or CB_ADDSTRING).
void add_font_names_to_control(HWND control, FontNameKind kind, UINT addMessage);
