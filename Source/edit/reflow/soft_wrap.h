// Soft wrap: long lines are held as several rows, and joined again when they are written.
#pragma once

#include "docstore/model/document.h"

#include <string>
#include <vector>

// The SCREENREFLOW option: 0 is off, 1 wraps at the pane's width, and any other value at that many columns.
inline int gScreenReflow = 0;

// The columns that a row may not reach.
int wrap_width();

// The rows of a line as a pure function. A line narrower than the width is one row; a Latin word that would straddle a
// cut goes whole to the next row, unless it fills a row by itself. Every row is narrower than the width.
std::vector<std::wstring> wrap_rows(std::wstring_view text, int width);

// Wraps the logical line whose run holds the line; the number of rows it now has.
int rewrap_line_at(Document& document, LineNo lineNo);

// Joins the run that holds the line into one plain line, for an edit that must see the whole of it; a cursor in the
// run stays on its unit. The line's number then.
LineNo unwrap_line_at(Document& document, LineNo lineNo);

void wrap_all_lines(Document& document);

// The lines that the pane shows, for when its width has changed; the rows they now have.
int rewrap_visible_lines(Document& document);
void join_all_soft_lines(Document& document);
