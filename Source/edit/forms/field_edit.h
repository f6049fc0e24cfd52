// Changing the cells of a table in a document: merging, splitting and moving its lines.
#pragma once

#include "edit/forms/table_layout.h"

bool intersects_area(const FormField& cell, const FormField& area);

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
