// The mouse over the editor panes. Buttons become key codes, posted to the main window so that they run in turn with
// the keys; `goto mouse` and the drag marks act on where the mouse was.
#pragma once

#include "macro/keys/key_table.h"

#include <windows.h>

// The pane's window procedure hands on its mouse messages. False for one that is not the mouse's.
bool on_pane_mouse_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void on_editor_mouse_move(int x, int y);

// While a key runs: a mouse key takes the place and drag state of the moment it was posted, whatever came since.
void take_posted_mouse_key(KeyCode key);

// No button is held and nothing is dragged any more: after the focus moves, or something else had the mouse.
void reset_mouse_buttons();

// The cell under the pointer, in columns and rows of the current pane. It may lie outside the pane while dragging.
struct MouseCell {
    int column = 0;
    int row = 0;
};

MouseCell mouse_cell();

// Where the pointer last was over the editor pane, in screen coordinates.
POINT remembered_mouse_screen_point();

// Puts the pointer on the middle of a cell of the current pane.
void move_mouse_to_cell(int column, int row);

// Which codes a press, a move or a release posts, from the buttons held. 0 for none.
struct MouseButtons {
    bool left = false;
    bool middle = false;
    bool right = false;
};

KeyCode press_key_code(MouseButtons buttons);
KeyCode drag_key_code(MouseButtons buttons);
KeyCode drag_end_key_code(MouseButtons buttons);
KeyCode double_click_key_code(UINT message);

// A move this far from the press point, or less, is still a click.
constexpr int kDragThresholdPixels = 4;
