// The editor pane: the child window in which a document is shown.
#pragma once

#include "screen/paint/painter.h"
#include "screen/paint/refresh.h"

struct EditPane {
    HWND window = nullptr;
    View view; // the current pane's follows the cursor
    std::optional<PaintedFrame> painted;
};

// The one with the caret; never null. Its window is gEditWindow.
extern EditPane* gCurrentPane;

LRESULT CALLBACK editor_pane_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the current pane's window. Null on failure.
HWND create_edit_pane(HWND parent);

// Gives the pane this part of the main window's client area, and fits the text grid to it.
void layout_edit_area(RECT area);

// Builds the frame of its view, and paints it.
void paint_pane(EditPane& pane, Repaint repaint);
