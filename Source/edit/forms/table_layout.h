// A table as its cells and their texts, drawn anew in one go. Merging, splitting and moving a table's lines change
// the cells and draw the table again over the places of its cells and borders, so its borders always meet, no text is
// lost on the way, and what stands beside or between tables on the same lines stays.
#pragma once

#include "edit/forms/field.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// A table's border may be drawn in another style than the lines inside it, as in a double frame round single lines.
// Each way, across and down, a line is single or double.
struct TableStyle {
    int borderSet = 0; // the set of the top-left corner, which also says whether corners are rounded
    bool innerAcrossDouble = false;
    bool innerDownDouble = false;
};

// Lines that a change put into a table: after this line, counted as the table stood when they came.
struct LinesInserted {
    LineNo afterLineNo = 0;
    LineNo count = 0;
};

// Where a table's borders are: the glyphs of the top and bottom lines, and the first columns of the glyphs of the
// left and right borders.
struct TableBounds {
    LineNo topLineNo = 0;
    LineNo bottomLineNo = 0;
    int leftColumn = 0;
    int rightColumn = 0;
};

struct TableLayout {
    std::vector<FormField> cells;                 // in table order; every width is even
    std::vector<std::vector<std::wstring>> texts; // texts[k] belongs to cells[k], at most its width a line
    TableStyle style;                             // the glyphs it is drawn with
    std::vector<LinesInserted> inserted;          // since it was read, in the order they came
    // The other tables on its lines, side by side with it or above and below, which no change of it redraws: they
    // stay whole, move right or left as a whole with what stands beside, and run on through lines put in.
    std::vector<TableBounds> besides;
};

TableBounds table_bounds(const TableLayout& table);

// The highest line of the table whose lines run through this one, when this is one of them.
std::optional<LineNo> table_top(Document& document, LineNo lineNo);

// The first and last line of the tables that run through this line, one beside or above another.
struct TableRun {
    LineNo topLineNo = 0;
    LineNo bottomLineNo = 0;
};
std::optional<TableRun> table_run(Document& document, LineNo lineNo);

// Of the tables that run from this line, the one with a cell or a border in the area, with the texts of its cells;
// the others are its `besides`. Nothing when no such table has a cell.
std::optional<TableLayout> read_table_layout(Document& document, LineNo topLineNo, const FormField& area);

// The table with a cell or a border in the area, of those that run through the area's first line.
struct PlacedTable {
    TableRun run;
    TableLayout layout;
};
std::optional<PlacedTable> table_at_place(Document& document, const FormField& area);
std::optional<PlacedTable> table_at_place(Document& document, LineNo lineNo, int column);

// The lines of the table's box glyphs and texts, from its top border to its bottom border, each from its left border.
std::vector<std::wstring> draw_table(const TableLayout& table);

// Where what stands beside a table goes when its columns move: what begins right of this column moves with them.
struct ColumnShift {
    int afterColumn = 0;
    int columns = 0;
};

// The lines as they become when the table changes from `before` to `after`: `lines` stand from `firstLineNo`, at or
// above the table's top, and take in every line of its `besides`; the result has one more for each line inserted.
// Only the places of the table's cells and borders are redrawn; text beside and between the tables moves by the
// shift, or stays, and the tables beside run on through new lines. Nothing when such text would come under the table.
std::optional<std::vector<std::wstring>> redrawn_table_lines(std::span<const std::wstring> lines, LineNo firstLineNo,
                                                             const TableLayout& before, const TableLayout& after,
                                                             ColumnShift shift = {});

// Whether a Latin word that does not fit is split at the width with a hyphen, or goes whole to the next line. A word
// wider than the whole width is cut either way.
enum class WordSplit { AsChosen, Always };

// Wrapped to a width, paragraph by paragraph; an empty line parts paragraphs.
std::vector<std::wstring> wrap_cell_text(std::span<const std::wstring> lines, int width, WordSplit split);

// Every cell is as high as its text: the rows below a cell that needs more lines move down.
void make_room_for_texts(TableLayout& table);

// Each returns false, changing nothing, when the change cannot be made.

// Into one cell: the cells that the area touches, which must fill a rectangle of their own.
bool merge_cells(TableLayout& table, const FormField& area);
// By a vertical line about the middle; the text is wrapped into the left part.
bool split_cell_across(TableLayout& table, int cell);
// By a horizontal line below the text, after blank lines are added where it needs them.
bool split_cell_down(TableLayout& table, int cell);

enum class LineMove { WithTheRest, Alone };

// The vertical line at a border column, where it passes this line, moved by an even number of columns; with the rest,
// all that lies right of it moves too. Texts of cells whose width changed are wrapped again and rows grow for them;
// a cell of unchanged width whose text would not fit any more, or one narrower than two columns, refuses it.
bool move_vertical_line(TableLayout& table, int borderColumn, LineNo lineNo, int columns, LineMove move);
// The same for a horizontal line at a border line, where it passes this column, moved by some lines.
bool move_horizontal_line(TableLayout& table, LineNo borderLineNo, int column, LineNo lines, LineMove move);
