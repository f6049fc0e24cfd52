// The tables on the screen as lines in pixels, so that the mouse can find a table's line and drag it. Built from the
// rows the pane shows, while the AUTOFORMDRAG option is on.
#pragma once

#include "edit/drawing/box_chars.h"
#include "edit/forms/field.h"

#include <windows.h>

#include <vector>

// One straight piece of a table's line, in pane pixels: across (same y) or down (same x).
struct GridSegment {
    POINT start{};
    POINT end{};
};

struct TableGrid {
    int topRow = 0; // of the table's top line; negative when that is above the pane
    LineNo topLineNo = 0;
    int height = 0; // rows, with the border lines
    int width = 0;  // display columns, with the border glyphs
    RECT bounds{};  // of all segments
    int rightLine = -1;
    int bottomLine = -1;
    std::vector<GridSegment> across;
    std::vector<GridSegment> down;
    std::vector<FormField> cells; // lines are pane rows
};

constexpr int kMaxTableGrids = 64;
constexpr int kMaxGridSegments = 4096;
constexpr int kMaxGridCells = 8192;

extern std::vector<TableGrid> gTableGrids;

// The AUTOFORMDRAG option.
extern bool gGridDragOn;

enum class GridHitKind { None = -1, InnerAcross = 1, Bottom = 2, InnerDown = 4, RightBorder = 5, Corner = 7 };

// What the mouse is over: kept for the pointer's shape and for the drag that may begin there.
struct GridHit {
    int table = -1;
    int segment = -1;
    GridHitKind kind = GridHitKind::None;
};
extern GridHit gGridHit;

// Raised while a table line is dragged or a table operation rewrites rows, so that the screen shows no half-changed
// table. Hovering never raises it.
extern bool gGridFrozen;

// Finds the tables on the rows of the pane, from the line at its top, and builds their lines.
void rebuild_table_grids();

// The same as if the pane began at this line, for a table that an operation is about to show there.
void rebuild_grids_from(LineNo firstLineNo);

// The kind of line at a point of the pane, which becomes gGridHit. The top line and the left border are never hit.
GridHitKind hit_test_table_line(int x, int y);

// The dotted outline of the hit table, drawn so that drawing it again takes it away.
void draw_xor_line(HDC dc);

// Whether the working line holds a glyph of this position, of the single, double and rounded sets.
bool classify_table_line(BoxPosition position);
