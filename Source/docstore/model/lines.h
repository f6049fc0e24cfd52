// Reading and changing the lines of a document.
//
// Reaching a line near the current one, near the last one reached, or near either end costs the same in any size of
// document, so loops simply count line numbers. Every change marks the document modified and keeps the working
// line in step, and is recorded for undo. Moving marks is the caller's part.
#pragma once

#include "docstore/model/document.h"

#include <span>
#include <string_view>
#include <vector>

// Null when there is no such line. The cursor stays where it is.
TextLine* find_line(Document& document, LineNo lineNo);

// Empty when there is no such line. The view lasts until the document changes or another line is reached.
std::wstring_view line_text(Document& document, LineNo lineNo);

// Of `count` lines from firstLineNo on, as far as they exist. These views all last until the document changes.
std::vector<std::wstring_view> line_texts(Document& document, LineNo firstLineNo, LineNo count);

inline LineNo last_line_no(const Document& document) {
    return document.totalLines - 1;
}

// Makes a line current, leaving the rest of the cursor alone. Null, and no move, when there is no such line.
TextLine* goto_line(Document& document, LineNo lineNo);

// Moves as far as it can. True when it met the end going down, or stood on the first line going up.
bool move_lines(Document& document, LineNo count);

// Texts are stored by one rule: the line end is dropped, tabs are expanded while TABEXPAND is on, and a text of more
// than kMaxLineUnits is cut into several lines. A text may be a view of any line, or of the working line.

// The current line stays current.
TextLine* append_line(Document& document, std::wstring_view text);
TextLine* insert_line_after(Document& document, std::wstring_view text);

// The new line becomes current, under the same number.
TextLine* insert_line_before(Document& document, std::wstring_view text);

void replace_line_text(Document& document, std::wstring_view text);

// The next line becomes current, or the one before when the last line goes. The only line is emptied instead.
void delete_current_line(Document& document);

// The same by number. The cursor keeps its line number as far as the document still reaches.
void insert_line_at(Document& document, LineNo lineNo, std::wstring_view text); // totalLines appends
void replace_line_at(Document& document, LineNo lineNo, std::wstring_view text);
void delete_lines(Document& document, LineNo firstLineNo, LineNo count);

// Sets TextLine::flags. Undo restores them, but they are no part of the file: the document is not marked modified.
void set_line_flags(Document& document, LineNo lineNo, std::uint16_t flags);

// Puts the lines from firstLineNo on into a new order: the k-th of them is then the one that stood order[k] lines
// below firstLineNo. Their texts move, and are not copied; bits 2 and 3 of their flags are cleared.
void reorder_lines(Document& document, LineNo firstLineNo, std::span<const LineNo> order);

// Puts back a line that was stored before, exactly as it was.
void restore_line_at(Document& document, LineNo lineNo, std::wstring_view text, std::uint16_t flags);
