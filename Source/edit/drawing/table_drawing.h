// Growing a box-drawn table by a line of height or a cell of width at the cursor. Both do nothing on a line without
// a box joint.
#pragma once

// The row at the cursor gets a line more, and every column line runs through it. Nothing changes without a line
// below that closes the row.
void enlarge_vgrid();

// The column at the cursor gets a cell wider in every line of the table: blanks inside the cells, a line in the
// lines across.
void enlarge_hgrid();
