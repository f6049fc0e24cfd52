// The standard box for errors, and the one modeless popup that shows a changing text while work goes on.
#pragma once

#include <windows.h>

#include <string_view>

// A text beginning with "/" is shown without it; any other is a message key. Refreshes the screen first.
void show_message_box(std::wstring_view textOrKey);

// Opening replaces a popup that is there, and returns once the new one is painted. Batch mode has none. A backslash
// and "n" in the text break the line there; it shows at most 255 characters.
void open_message(std::wstring_view text);
void change_message(std::wstring_view text);
void close_message();

// Null while it is closed.
extern HWND gMessagePopup;
