// The editor panes: the child windows in which documents are shown. There is one, or two side by side or one above
// the other. The current pane shows the current document at its cursor; the other keeps its own document and place,
// and is painted from them after every key, so it is never stale.
#pragma once

#include "edit/services.h"
#include "screen/paint/painter.h"
#include "screen/paint/refresh.h"

struct EditPane {
    HWND window = nullptr;
    RECT place{}; // in the main window's client area
    View view;    // the current pane's follows the cursor
    std::optional<PaintedFrame> painted;
    // While the pane is not current: its document, null when that was closed, and where its cursor stood.
    Document* document = nullptr;
    SavedCursor cursor;
    int charIndex = 0;
};

enum class SplitMode { None, SideBySide, Stacked };

extern SplitMode gSplitMode;

// The one with the caret; never null. Its window is gEditWindow.
extern EditPane* gCurrentPane;

// Null unless the screen is split.
EditPane* other_pane();

// The first is the left or upper pane, whose window is the one made at start-up; the second exists while split.
EditPane& first_pane();
EditPane& second_pane();

LRESULT CALLBACK editor_pane_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the first pane's window. Null on failure.
HWND create_edit_pane(HWND parent);

// Also registers the window class; the window is shown.
HWND create_pane_window(HWND parent, const RECT& place);

// Gives the panes this part of the main window's client area, and fits the text grid to the current one.
void layout_edit_area(RECT area);

// Builds the frame of its view, and paints it.
void paint_pane(EditPane& pane, Repaint repaint);

// The other pane, from its own document and place.
void paint_other_pane(Repaint repaint);

// Makes that pane current: its document and cursor come back, and the one left keeps its own.
void switch_pane(EditPane& pane);

// The bar between two panes, on the main window.
void draw_pane_divider(HDC device);

// Both panes show the same document.
bool panes_show_same_file();

// The pane whose window this is, or null.
EditPane* pane_of_window(HWND window);
