// Dragging a table's line with the mouse: a vertical line changes the widths of the columns beside it, a horizontal
// one the heights of the rows. The pane tells where the pointer is; the table changes once, when the button is let go.
#pragma once

// A place in the pane: its text cell, and the pointer's pixel there.
struct PanePoint {
    int column = 0;
    int row = 0;
    int x = 0;
    int y = 0;
};

// True when the last hit test found a line under the pointer, so the press belongs to the drag. Alone, only that line
// moves; otherwise all that lies beyond it moves with it.
bool start_table_drag(const PanePoint& point, bool alone);
bool table_drag_active();
// The dotted outline of the table follows the pointer.
void move_table_drag(const PanePoint& point);
// A move shorter than half a column pair or half a row changes nothing, and is false: the press was a click. The change
// is one user action.
bool end_table_drag(const PanePoint& point);
void cancel_table_drag();
