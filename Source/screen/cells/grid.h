// The size of the current pane in character cells. A column is half a double-width cell.
#pragma once

constexpr int kMinScreenCols = 4;
constexpr int kMaxScreenCols = 512;
constexpr int kMaxScreenRows = 256;

extern int gScreenCols;
extern int gTotalRows;
// The rows that show the document: at least one. The command line and the message row follow while they are shown.
extern int gTextRows;
// How far the view moves sideways at a time: at least one column.
extern int gHScrollStep;

// The command line and the message row are shown.
extern bool gCmdMsgVisible;

// Sets all of the above from a size, which is held within the limits.
void set_grid(int columns, int rows);
