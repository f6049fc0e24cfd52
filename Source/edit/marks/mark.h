// The marked region that block commands work on, and the stack of saved ones.
#pragma once

#include "docstore/model/document.h"

#include <functional>

enum class MarkType { None, Line, Block, Character };

// Every range includes both its ends.
struct Mark {
    MarkType type = MarkType::None;
    Document* document = nullptr;
    LineNo firstLineNo = -1;
    LineNo lastLineNo = -1;
    int firstColumn = -1;
    int lastColumn = -1;
    // Character marks only, in the first and in the last line. Either may be its line's length. A selection that ends
    // with a line break has -1 as its last index and column: it takes nothing of its last line.
    int firstIndex = -1;
    int lastIndex = -1;
    bool isField = false;     // covers the current field of a form
    bool isSoftLine = false;  // made by `mark softline`
    bool isSelection = false; // made with Shift held, so it lasts only until a plain move or a change of the text

    explicit operator bool() const { return type != MarkType::None; }
    bool is_in(const Document* other) const { return type != MarkType::None && document == other; }
    bool covers_line(LineNo lineNo) const { return lineNo >= firstLineNo && lineNo <= lastLineNo; }
    bool covers_column(int column) const { return column >= firstColumn && column <= lastColumn; }
    LineNo line_count() const { return lastLineNo - firstLineNo + 1; }
    int column_count() const { return lastColumn - firstColumn + 1; }
};

// The top of the stack, never null: the one mark that is shown and worked on.
extern Mark* gCurrentMark;

// The bottom of the stack as it was when a mark was last cleared, for `remark`. It may have outlived its document.
extern Mark gLastMark;

// The key being handled set a mark, or did so by dragging.
extern bool gJustMarked;
extern bool gJustDragMarked;

struct TextPlace {
    LineNo lineNo = 0;
    int charIndex = 0;
    int column = 0;

    auto operator<=>(const TextPlace&) const = default;
};

// Where the cursor stands, past the end of its line too.
TextPlace cursor_text_place();

// The end of the mark that stays put while the other one is dragged.
extern std::optional<TextPlace> gDragAnchor;

// The stack

void push_mark();
void pop_mark();
void pop_pushed_marks();

void for_each_mark_in(const Document& document, const std::function<void(Mark&)>& action);

void reset_mark(Mark& mark);

// Also forgets the drag anchor, and that the key made a mark.
void drop_current_mark();

// Keeping all of a document's marks on their text. A mark goes when all its lines do.

// The new lines begin at, or the deleted ones began at, firstLineNo.
void shift_marks_for_insertion(Document& document, LineNo firstLineNo, LineNo count);
void shift_marks_for_deletion(Document& document, LineNo firstLineNo, LineNo count);

// In the current document: lines come below the cursor's line (delta > 0), or go from it on. With 0, a block as wide
// as the mark has been inserted at the cursor.
void shift_marks_for_lines(LineNo delta);

// After the document became shorter in some other way.
void clamp_marks(const Document& document);

// Marking

// Sets the current mark at the cursor, or extends it there.
void set_mark(MarkType type);
void mark_line();

// Moves the current mark, or else the last one cleared, to the cursor.
void cmd_remark();

// The current mark and the cursor

// Where the cursor stands against a character mark.
enum class PlaceInMark { Outside, FirstLine, Between, LastLine };
PlaceInMark cursor_place_in_mark();

// For a mark of any type. Never while the cursor is in the command line.
bool cursor_in_mark();

// Whether a block of the mark's size, put at the cursor in this way, would get in the way of the mark itself.
enum class BlockTransfer { Copy, Overlay, Move };
bool block_target_overlaps_mark(BlockTransfer transfer);

// Switches to the mark's document when it is another.
enum class MarkEdge { First, Last };
void cursor_to_mark_edge(MarkEdge edge);

// The text of a one-line mark.
std::optional<std::wstring> get_marked_text();

// What the current mark covers, line by line, its lines joined by CR LF. Empty without a mark.
std::wstring marked_lines_text();

// In the cursor's line. The mark's first column when it covers only blanks there.
int mark_last_nonblank_column();
