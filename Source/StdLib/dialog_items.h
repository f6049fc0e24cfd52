// Reading and setting the items of a dialog box, reached by their ids.
#pragma once

#include <windows.h>

#include <string>

// All of a window's text.
std::wstring window_text(HWND window);

// All of an item's text, or at most `maxUnits` of it: as much as its field accepts.
std::wstring control_text(HWND dialog, int control);
std::wstring control_text(HWND dialog, int control, int maxUnits);

bool ticked(HWND dialog, int control);
void tick(HWND dialog, int control, bool on);
void enable(HWND dialog, int control, bool on);
