// Moving the cursor of the current document, in its text or in its command line. Each move keeps line, index, column,
// row and view in step and scrolls when it must. A move past an end stops there and leaves a "Cursor/…" key pending.
#pragma once

#include "docstore/model/document.h"

// The column that vertical moves try to keep.
extern int gGoalColumn;

// Under soft wrap, by how many columns the last cursor_right would have left the pane; -1 when it moved.
extern int gRightOverflow;

// A column may be the right half of a wide character, and an index may lie inside a character that is being typed.
void cursor_to_column(int column);
void cursor_to_index(int index);

// A number past the end means the last line. A line outside the pane is centred.
void cursor_to_line(LineNo lineNo);
void center_cursor_line(LineNo lineNo);

// Scrolls the cursor's line towards the middle of the pane, as far as the document fills it.
void center_cursor_line();

void cursor_to_top();
void cursor_to_bottom();
void cursor_page_up();
void cursor_page_down();

// Both leave the command line, and pass over protected lines. Only a move that cannot even begin is an error.
void cursor_up(LineNo count = 1);
void cursor_down(LineNo count = 1);

// A count of 1 is one whole character; any other is columns.
void cursor_left(int count = 1);
void cursor_right(int count = 1);

void cursor_to_line_end();
void cursor_to_first_nonblank();

// From the right half of a wide character to its left half.
void snap_to_char_start();

// After lines came or went, or the pane changed size: brings row, index and view back into step with line and column.
void settle_cursor();

// The same when the cursor has been taken `count` lines down or up, and its row is to go along.
void settle_cursor_after_move(LineNo count);

// Between the columns and the indexes of the working line.
int index_to_column(int index);
int column_to_index(int column);
int column_to_index_end(int column);

struct SavedCursor {
    LineNo lineNo = 0;
    int column = 0;
    int row = 0;
    int firstShownColumn = 0;
    bool inCommandLine = false;

    bool operator==(const SavedCursor&) const = default;
};

SavedCursor cursor_of(const Document& document);

// Restoring acts on whichever document is current, and holds the place within it.
SavedCursor save_cursor();
void restore_cursor(const SavedCursor& saved);
