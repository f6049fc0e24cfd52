// The status bar and the window title.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Null in a batch run.
extern HWND gStatusBar;

// The CAPTION option; empty when there is none.
extern std::wstring gCaption;

enum class StatusPart { Message, Character, Encoding, Position, TypingMode, Margins };

// The widths in pixels of the parts beside the message, which takes what is left.
struct StatusWidths {
    int character = 0;
    int encoding = 0;
    int position = 0;
    int typingMode = 0;
    int reference = 0; // from which the margins' part is worked out
};

extern StatusWidths gStatusWidths;

void create_status_bar(HWND mainWindow);

// Along the bottom of the main window. Returns its height.
int place_status_bar();

// Does nothing without a status bar, or when the part already reads so.
void set_status_part(StatusPart part, std::wstring_view text);

// Every part but the message, and the title, from the current document. Part of refresh_screen.
void update_status_bar();

// The message part: the latest status text, or when there is none the date and the working folder.
void update_status_items();
