// How the cursor shows itself: the caret's shape, its two parts of the status bar, and its place on the screen.
#pragma once

#include "edit/typing/typing.h"

#include <windows.h>

#include <optional>
#include <string>

// Also shows the caret again after `cursor off`.
void set_caret_mode(TypingMode mode);

// Between `cursor off` and `cursor on`.
extern bool gCaretOff;

// The first and the last scan line of the cell that the caret covers.
struct CaretShape {
    int top = 0;
    int bottom = 0;

    int height() const { return bottom - top + 1; }
    bool operator==(const CaretShape&) const = default;
};

// From the typing mode, the cell height, and the options CURSORTOGGLE and CURSORHEIGHT. Empty while the caret is off.
std::optional<CaretShape> caret_shape();

// CURSORHEIGHT, in scan lines. Without it the short caret is a third of the cell.
extern std::optional<int> gShortCaretHeight;

// Their parts of the status bar, and what those read.
void show_cursor_mode();
void show_cursor_position();
std::wstring cursor_mode_text();
std::wstring cursor_position_text();

// Where a popup opens, in screen coordinates: just below the caret, or at gPopupMousePoint while that is set.
POINT caret_screen_point();

// A popup menu that the mouse opened, and what it shows, start where the mouse chose instead of at the caret: the
// pane's last mouse position, or the edge of the file-name bar's clicked tab. Screen coordinates; set while it opens.
extern std::optional<POINT> gPopupMousePoint;
