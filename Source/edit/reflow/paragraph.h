// Reflowing the paragraph at the cursor, or the lines of a line mark, into the margins.
#pragma once

#include "docstore/model/document.h"

enum class ReflowMode {
    Typing,  // the caller's indentation, no mark, and the cursor stays
    Forms,   // as Typing, but a line mark counts and the cursor goes on to the next paragraph
    Command, // `reflow`: the paragraph's indentation is weighed against the margins, and may be asked about
};

// Where the paragraph's first line and its other lines begin, for the reflow that runs next.
extern int gFirstLineIndent;
extern int gContinuationIndent;

// The outcome of the last weighing: -2 nothing to ask, 1 the margins, 0 the paragraph's own indentation, -1 cancelled.
extern int gMarginAnswer;

// Raised by typing while the blank just typed may reflow; and while `delete char` runs a reflow.
extern bool gReflowBlankTyped;
extern bool gReflowPullBack;
// Raised by typing from a reflow while typing that found the line short of the margin, or too deeply indented, to
// the end of that character: line_margins then gives the margins as they are set.
extern bool gReflowUnfinished;

// False when nothing was done.
bool reflow_paragraph(ReflowMode mode);

struct LineMargins {
    int left = 0;  // of the paragraph's other lines
    int first = 0; // of its first
};

// The paragraph's own margins at a line, from its indentation and that of its neighbours.
LineMargins line_margins(Document& document, LineNo lineNo);

// The first line after the paragraph that begins at the line, or -1 when it runs to the end.
LineNo find_paragraph_end(Document& document, LineNo lineNo);

// After a character was typed or deleted near the right margin: reflows from the cursor's line, and puts the
// cursor back behind the same character. False when the line is still short of the margin, or indented too deeply
// to be running text; true when it was reflowed, or is never to be.
bool reflow_while_typing(bool force);

// Bit of TextLine::flags: the line begins a paragraph, whatever its neighbours.
constexpr std::uint16_t kParagraphStart = 0x08;
