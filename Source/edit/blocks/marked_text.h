// Which units of which lines a mark covers, and keeping marks on their text while it is changed around them.
#pragma once

#include "edit/marks/mark.h"

#include <compare>

// Units of one line, from `first` up to but excluding `end`: always whole characters. It may reach past the text.
struct Span {
    int first = 0;
    int end = 0;

    int units() const { return end - first; }
};

Span span_of_columns(std::wstring_view line, int firstColumn, int lastColumn);
Span marked_span(const Mark& mark, LineNo lineNo, std::wstring_view line);

// Past the end of the line, a span holds blanks.
std::wstring text_in_span(std::wstring_view line, Span span);
void replace_span(std::wstring& line, Span span, std::wstring_view text);

std::wstring marked_piece(const Mark& mark, LineNo lineNo);

// A character mark of several lines that reaches the end of its last line takes that line's break along.
bool covers_last_break(const Mark& mark);

// Both are false with the reason pending. The second is for a command that changes the marked text, which may lie in
// another document than the one that the interpreter has checked.
[[nodiscard]] bool require_mark();
[[nodiscard]] bool require_writable_mark();

struct TextPoint {
    LineNo lineNo = 0;
    int index = 0;

    auto operator<=>(const TextPoint&) const = default;
};

// What stood from `start` up to `oldEnd` has given way to text that reaches up to `newEnd`.
struct Replacement {
    TextPoint start;
    TextPoint oldEnd;
    TextPoint newEnd;

    static Replacement insertion(TextPoint start, TextPoint end) { return {start, start, end}; }
    static Replacement removal(TextPoint start, TextPoint end) { return {start, end, start}; }

    bool removed(TextPoint place) const { return place >= start && place < oldEnd; }

    // Where what stood at a place is now. A removed place becomes the start.
    TextPoint moved(TextPoint place) const;
};

// For every mark of the document, stacked ones too. One that has lost all its text is cleared.
void keep_marks_on_text(Document& document, const Replacement& change);
