#include "edit/drawing/box_lines.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_pen.h"
#include "edit/marks/mark.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/keys/dispatch.h"

namespace {

// Beyond it a cell would not fit in a line.
constexpr int kLastCellColumn = kMaxLineUnits - kBoxGlyphColumns;

// A line goes on from where the one before ended only when nothing has happened in between: the same kind of line,
// in the same document, which has not changed since, with the cursor where that line left it.
struct LineDrawEnd {
    const Document* document = nullptr;
    LineKind kind = LineKind::Horizontal;
    LineNo lineNo = 0;
    int charIndex = 0;
    std::uint64_t revision = 0;
    TextPlace cursorAfter;
};

LineDrawEnd gLineDrawEnd;

void forget_line_end(Document& document) {
    if (gLineDrawEnd.document == &document)
        gLineDrawEnd = {};
}

constexpr DocumentObserver kObservers[] = {{forget_line_end}};
const Registration kObserversRegistered(kObservers);

// The same key pressed again, with nothing in between.
bool goes_on_from_last_end(LineKind kind) {
    const Document& document = *gCurrentDocument;
    return gCurrentKey == gPreviousKey && gLineDrawEnd.document == &document && gLineDrawEnd.kind == kind &&
           gLineDrawEnd.revision == document.revision && gLineDrawEnd.cursorAfter == cursor_text_place();
}

// False when the cursor could not go on, as at the end of a line that is full.
bool step_on(Stroke stroke) {
    const TextPlace before = cursor_text_place();
    joint_glyph_at(stroke);
    const TextPlace after = cursor_text_place();
    switch (stroke) {
    case Stroke::Up: return after.lineNo < before.lineNo;
    case Stroke::Down: return after.lineNo > before.lineNo;
    case Stroke::Left: return after.column < before.column;
    default: return after.column > before.column;
    }
}

BoxArms arms_at_cursor() {
    Document& document = *gCurrentDocument;
    return arms_around(scan_box_neighbours(document, document.currentLineNo, document.column));
}

// The table's bottom line has its bottom-right corner to the right of the line being drawn.
bool above_table_bottom() {
    const int corner = find_bottom_right_corner(gLineBuf);
    return corner < 0 || corner <= gCurrentDocument->charIndex;
}

void draw_down_to_crossing(AtCrossings atCrossings, LineNo formerLineCount) {
    if (!step_on(Stroke::Down))
        return;
    for (BoxArms arms = arms_at_cursor();
         above_table_bottom() && (atCrossings == AtCrossings::Cross || (!arms.left && !arms.right));
         arms = arms_at_cursor())
        if (!step_on(Stroke::Down) || gCurrentDocument->currentLineNo >= formerLineCount)
            break;
}

void draw_right_to_crossing(AtCrossings atCrossings) {
    if (!step_on(Stroke::Right))
        return;
    while (gCurrentDocument->charIndex < length_of(gLineBuf) - kBoxGlyphColumns &&
           gCurrentDocument->column <= kLastCellColumn) {
        const BoxArms arms = arms_at_cursor();
        if ((atCrossings == AtCrossings::Stop && (arms.up || arms.down)) || !step_on(Stroke::Right))
            break;
    }
}

// The mark's last cell, with only the arm back along the line when it stands in empty space, gets a straight glyph.
void end_line_at_cell(Stroke back) {
    Document& document = *gCurrentDocument;
    if (gBorderType == kErasingSet || is_box_char(unit_at(gLineBuf, document.charIndex)))
        return;
    const int column = document.column;
    const BoxNeighbours around = scan_box_neighbours(document, document.currentLineNo, column);
    if (const std::optional<BoxGlyph> glyph = choose_box_glyph(around, back, gBorderType)) {
        type_char(glyph->character());
        cursor_to_column(column);
    }
}

// Draws along the mark when it has the line's shape, over every cell of it.
bool drawn_along_mark(LineKind kind) {
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(gCurrentDocument))
        return false;
    if (kind == LineKind::Vertical && mark.lastColumn - mark.firstColumn <= 1) {
        cursor_to_cell(mark.firstLineNo, mark.firstColumn);
        draw_vertical_run(mark.lastLineNo);
        end_line_at_cell(Stroke::Up);
        return true;
    }
    if (kind == LineKind::Horizontal && mark.firstLineNo == mark.lastLineNo) {
        cursor_to_cell(mark.firstLineNo, mark.firstColumn);
        draw_horizontal_run(mark.lastColumn - 1);
        end_line_at_cell(Stroke::Left);
        return true;
    }
    return false;
}

template <LineKind Kind>
void cmd_draw_hline() {
    if (gCurrentDocument->formMode && !gCurrentDocument->inCommandLine)
        return beep();
    const DrawingFrame frame;
    draw_line_across(Kind, AtCrossings::Stop);
}

// The odd width of a frame takes the column after the mark.
void draw_frame(const Mark& mark) {
    const int left = mark.firstColumn;
    const int right = (mark.lastColumn - left) % 2 != 0 ? mark.lastColumn : mark.lastColumn + 1;
    const int lastCell = right - 1;
    cursor_to_cell(mark.firstLineNo, left);
    while (gCurrentDocument->column <= right - kBoxGlyphColumns && step_on(Stroke::Right)) {
    }
    while (gCurrentDocument->currentLineNo < mark.lastLineNo && step_on(Stroke::Down)) {
    }
    while (gCurrentDocument->column >= left + kBoxGlyphColumns && step_on(Stroke::Left)) {
    }
    while (gCurrentDocument->currentLineNo > mark.firstLineNo && step_on(Stroke::Up)) {
    }
    // The sides join what crosses them, but a frame's corners are always plain.
    struct Corner {
        LineNo lineNo;
        int column;
        BoxPosition position;
    };
    const Corner corners[] = {
        {mark.firstLineNo, left, BoxPosition::TopLeft},
        {mark.firstLineNo, lastCell, BoxPosition::TopRight},
        {mark.lastLineNo, lastCell, BoxPosition::BottomRight},
        {mark.lastLineNo, left, BoxPosition::BottomLeft},
    };
    for (const Corner& corner : corners) {
        cursor_to_cell(corner.lineNo, corner.column);
        type_char(BoxGlyph{gBorderType, corner.position}.character());
    }
    cursor_to_cell(mark.firstLineNo, left);
}

template <BoxFrame Frame>
void cmd_draw_box() {
    draw_or_erase_box(Frame);
}

constexpr CommandEntry kLineCommands[] = {
    {L"draw hline", cmd_draw_hline<LineKind::Horizontal>, kChangesDocument},
    {L"draw vline", cmd_draw_hline<LineKind::Vertical>, kChangesDocument},
    {L"draw box", cmd_draw_box<BoxFrame::Draw>, kChangesDocument},
    {L"erase box", cmd_draw_box<BoxFrame::Erase>, kChangesDocument},
};
const Registration kCommandsRegistered(kLineCommands);

} // namespace

void cursor_to_cell(LineNo lineNo, int column) {
    cursor_to_line(lineNo);
    cursor_to_column(column);
}

void draw_line_across(LineKind kind, AtCrossings atCrossings) {
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    Document& document = *gCurrentDocument;
    // Where the key was pressed, which is where the cursor comes back to, also after going on from the last end.
    const TextPlace start = cursor_text_place();
    if (goes_on_from_last_end(kind)) {
        if (kind == LineKind::Vertical)
            cursor_to_line(gLineDrawEnd.lineNo);
        else
            cursor_to_index(gLineDrawEnd.charIndex);
    }
    const LineNo formerLineCount = document.totalLines;
    if (!drawn_along_mark(kind)) {
        if (kind == LineKind::Vertical)
            draw_down_to_crossing(atCrossings, formerLineCount);
        else
            draw_right_to_crossing(atCrossings);
    }
    redo_cell();
    const TextPlace end = cursor_text_place();
    // By column: blanks that became wide glyphs have moved the characters after them to other indexes.
    if (kind == LineKind::Vertical)
        cursor_to_line(start.lineNo);
    else
        cursor_to_column(start.column);
    gLineDrawEnd = {&document, kind, end.lineNo, end.charIndex, document.revision, cursor_text_place()};
}

void draw_horizontal_run(int lastColumn) {
    while (gCurrentDocument->column < lastColumn && gCurrentDocument->column <= kLastCellColumn &&
           step_on(Stroke::Right)) {
    }
}

void draw_vertical_run(LineNo lastLineNo) {
    while (gCurrentDocument->currentLineNo < lastLineNo && step_on(Stroke::Down)) {
    }
}

void draw_or_erase_box(BoxFrame frame) {
    if (gCurrentMark->type != MarkType::Block || !gCurrentMark->is_in(gCurrentDocument)) {
        gErrorKey = L"Mark/RequireBlock";
        return;
    }
    const Mark mark = *gCurrentMark;
    constexpr int kNarrowestFrame = 5;
    if (mark.lastColumn - mark.firstColumn < kNarrowestFrame || mark.firstLineNo == mark.lastLineNo) {
        gErrorKey = L"Mark/RangeNotEnough";
        return;
    }
    const ScopedValue drawing(gBoxDrawDepth, 1);
    const ScopedValue set(gBorderType, frame == BoxFrame::Erase ? kErasingSet : gBorderType);
    const DrawingFrame drawingFrame;
    draw_frame(mark);
}
