// Changing the cells of a table in a document: merging, splitting and moving its lines.
#pragma once

#include "edit/forms/table_layout.h"
#include "edit/marks/mark.h"

bool intersects_area(const FormField& cell, const FormField& area);

// The display width of the widest of the mark's lines.
int mark_width_of_lines(const Mark& mark);

// A line of a table, by a place on it: a vertical one by its glyphs' first column, a horizontal one by its line.
struct TableLine {
    LineNo lineNo = 0;
    int column = 0;
    bool vertical = false;
};

// By columns (an even number) or by lines. False, with nothing changed, when the table does not allow it. In form
// mode the fields are found again afterwards.
bool move_table_line(Document& document, TableLine line, int distance, LineMove move);

// The current field's right border.
bool widen_current_field(int columns, LineMove move);

// How wide a copy into the current field is: its marked lines whole, its block from the cursor on, or its block.
enum class WidenNeed { WholeLines, BlockAtCursor, Block };

// Offers to widen the current field when the copy is wider, and does so when the user agrees. True when it was widened.
bool widen_field_prompt(WidenNeed need);
