// Whole lines and frames drawn with the pen: a line across a table, and a box round a marked block. Each stroke
// joins what it meets.
#pragma once

#include "docstore/model/document.h"

enum class LineKind { Horizontal, Vertical };

// Whether a line ends at the first line across its way, or runs on over it.
enum class AtCrossings { Stop, Cross };

// Along a one-line or one-column mark, or else from the cursor to a line across, the table's bottom or right edge, or
// just past the end of the document. The cursor goes back to where it began. Drawn again at once in the same
// document, the line goes on from where the last one ended. For commands that have set up the drawing frame.
void draw_line_across(LineKind kind, AtCrossings atCrossings);

// From the cursor's cell on, in steps of a cell, to the cell at that column or line, which joins what is there.
void draw_horizontal_run(int lastColumn);
void draw_vertical_run(LineNo lastLineNo);

// Around the block mark, which must be at least 5 columns wider than a cell and span more lines than one. An odd
// width is taken a column wider. Erasing leaves blank cells, and the lines that crossed the frame.
enum class BoxFrame { Draw, Erase };
void draw_or_erase_box(BoxFrame frame);

// For a command that has set up the drawing frame.
void cursor_to_cell(LineNo lineNo, int column);
