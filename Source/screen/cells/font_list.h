// The faces installed on the system, for lists that let the user pick one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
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

// Fills a dialog's combo box or list box with the Chinese faces, then the others, and selects the first that begins
// with `selected`. Any other kind of control is left alone.
void fill_font_list(HWND dialog, int control, std::wstring_view selected);

// How the print program names a face: "-height,width,...,pitch-and-family," as the system describes it, "@" for the
// vertical variant, then the name. Nothing when no face of exactly that name is installed.
std::optional<std::wstring> font_description(std::wstring_view face, bool vertical);
