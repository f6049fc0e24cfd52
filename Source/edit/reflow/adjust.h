// Adjusting while typing: punctuation such as the colons of a list moves to fixed columns as it is typed.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct AdjustChars {
    std::wstring chars;       // the first of them, typed, moves the word before it
    std::vector<int> columns; // display columns
    bool on = false;
};
extern AdjustChars gAdjustChars;

// After the characters were typed at the cursor.
void adjust_while_typing(std::wstring_view typed);

// Of the dialog QX_ADJUSTCHAR, which `setadjust` shows: OK takes its characters and columns.
INT_PTR CALLBACK adjust_char_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
