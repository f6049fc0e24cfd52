// The vertical scroll bar beside the panes. It tells roughly where the cursor is, from 0 to 100, and moves it.
#pragma once

#include "docstore/model/document.h"

#include <windows.h>

void create_vertical_scroll_bar(HWND mainWindow);

// Takes its strip off the right of the area, and returns the rest.
RECT place_vertical_scroll_bar(RECT area);

void set_scroll_bar_position();

// For WM_VSCROLL: the request and the thumb's position.
void on_vertical_scroll(int request, int position);

// 0 on the first line and 100 only on the last; between them up to 90.
int scroll_position_of_line(LineNo lineNo, LineNo lineCount);
// Where the thumb takes the cursor; the line count itself stands for the last line.
LineNo line_of_scroll_position(int position, LineNo lineCount);
