// The marked region that block commands work on, and the stack of saved ones.
#pragma once

#include "docstore/model/document.h"

enum class MarkType { None, Line, Block, Character };

// Every range includes both its ends.
struct Mark {
    MarkType type = MarkType::None;
    Document* document = nullptr;
    LineNo firstLineNo = -1;
    LineNo lastLineNo = -1;
    int firstColumn = -1;
    int lastColumn = -1;
    int firstIndex = -1; // character marks only, in the first and in the last line
    int lastIndex = -1;
    bool isField = false;    // covers the current field of a form
    bool isSoftLine = false; // made by `mark softline`

    explicit operator bool() const { return type != MarkType::None; }
    LineNo line_count() const { return lastLineNo - firstLineNo + 1; }
};

// The top of the stack, never null: the one mark that is shown and worked on.
extern Mark* gCurrentMark;

// The key being handled set a mark, or did so by dragging.
extern bool gJustMarked;
extern bool gJustDragMarked;

// Sets the current mark at the cursor, or extends it there.
void set_mark(MarkType type);
void drop_current_mark();

void push_mark();
void pop_mark();
void pop_pushed_marks();

// Keeps the current document's marks on their text when lines come (delta > 0) or go at the cursor's line.
void shift_marks_for_lines(LineNo delta);

// The text of a one-line mark.
std::optional<std::wstring> get_marked_text();
