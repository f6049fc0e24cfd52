// `goto mouse` and the marks that follow a drag: what the shipped mouse bindings run.
#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/message_row.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/keys/dispatch.h"
#include "macro/ui/command_line.h"
#include "screen/app/main_window.h"
#include "screen/cells/grid.h"
#include "screen/paint/refresh.h"
#include "screen/panes/mouse_state.h"

#include <algorithm>

MouseAnchor gMouseAnchor;

namespace {

// Letting go after a drag runs the drag's binding once more, as the last move of the drag.
bool dragging() {
    return gMouse.eventDragging || gCurrentKey == kMouseLeftDragEnd || gCurrentKey == kMouseRightDragEnd ||
           gCurrentKey == kMouseMiddleDragEnd;
}

// The place of a column, with the cursor on the first half of a wide character.
void put_cursor(LineNo lineNo, int column, int row) {
    Document& document = *gCurrentDocument;
    restore_cursor({.lineNo = lineNo, .column = column, .row = row, .firstShownColumn = document.firstShownColumn});
    snap_to_char_start();
}

void click_in_text(MouseCell cell) {
    Document& document = *gCurrentDocument;
    if (document.inCommandLine)
        leave_command_line();
    LineNo lineNo = cell.row - document.row + document.currentLineNo;
    if (lineNo < 0)
        lineNo = cell.row = 0;
    if (lineNo > last_line_no(document))
        return;
    int column = document.firstShownColumn + std::max(cell.column, 0);
    if (gScreenReflow && column >= gScreenCols)
        column = gScreenCols - 1;
    // With AUTOFORM a click in a form chooses the field, and elsewhere the entry macro enters one once the cursor is
    // there; without it a click leaves the form.
    if (in_form_mode()) {
        if (const int field = gAutoForm ? find_field_at(column, lineNo) : -1; field >= 0)
            goto_field(field);
        else
            leave_form();
    }
    put_cursor(lineNo, column, cell.row);
    if (dragging())
        return auto_form();
    gMouseAnchor = {document.currentLineNo, document.charIndex, document.column, length_of(gLineBuf)};
    // A drag that passes a marker goes on marking; only a click fills it in.
    run_entry_macro();
}

// Each move below the pane brings one more line into view, whatever row the cursor came from.
void drag_below_text(MouseCell cell) {
    const Document& document = *gCurrentDocument;
    const LineNo lineNo = std::min(document.currentLineNo - document.row + gTextRows, last_line_no(document));
    put_cursor(lineNo, document.firstShownColumn + std::clamp(cell.column, 0, gScreenCols - 1), gTextRows - 1);
}

void cmd_goto_mouse() {
    if (!gCurrentDocument)
        return;
    take_posted_mouse_key(gCurrentKey);
    const MouseCell cell = mouse_cell();
    if (dragging() && cell.row >= gTextRows)
        return drag_below_text(cell);
    if (cell.row < gTextRows)
        return click_in_text(cell);
    if (!gCmdMsgVisible)
        return;
    if (cell.row == gTextRows) {
        if (!gCurrentDocument->inCommandLine)
            enter_command_line();
    } else if (cell.row == gTextRows + 1) {
        if (const std::optional<int> key = hint_key_at(cell.column); key && cell.column < gScreenCols) {
            reset_mouse_buttons();
            PostMessageW(gMainWindow, UM_RUN_KEY, static_cast<WPARAM>(*key), 0);
        }
    }
}

// Sideways when the mouse is past the left or right edge.
bool scroll_sideways_for_drag(MouseCell cell) {
    Document& document = *gCurrentDocument;
    int step = 0;
    if (cell.column >= gScreenCols) {
        move_mouse_to_cell(gScreenCols - 1, cell.row);
        if (document.firstShownColumn + gScreenCols + 1 < kMaxLineUnits + 1)
            step = 1;
    } else if (cell.column <= 0 && document.charIndex > 0) {
        move_mouse_to_cell(0, cell.row);
        if (document.firstShownColumn > 0)
            step = -1;
    }
    if (step == 0)
        return false;
    if (document.inCommandLine)
        leave_command_line();
    leave_form();
    scroll_view_sideways(step);
    cursor_to_column(std::max(document.column + step, 0));
    return true;
}

// One column at a time, each time the mouse moves past the left or right edge while a button is held.
void scroll_for_drag() {
    if (gMouse.eventDragging && scroll_sideways_for_drag(mouse_cell()))
        refresh_screen();
}

void mark_from_anchor(MarkType type) {
    Document& document = *gCurrentDocument;
    const bool noAnchor = gMouseAnchor.lineNo < 0;
    if (noAnchor && (gMouse.buttons.left || gMouse.buttons.middle || gMouse.buttons.right))
        return;
    // A drag keeps the place where it began, whatever was marked before.
    const bool anchorAtCursor =
        noAnchor || (!dragging() && (gCurrentMark->type != type || !gCurrentMark->is_in(&document)));
    if (anchorAtCursor)
        gMouseAnchor = {document.currentLineNo, document.charIndex, document.column, length_of(gLineBuf)};
    if (type == MarkType::Character && anchorAtCursor && gMouseAnchor.charIndex >= gMouseAnchor.lineLength)
        return;
    gMouseAnchor.lineNo = std::min(gMouseAnchor.lineNo, last_line_no(document));

    const SavedCursor cursor = save_cursor();
    const TextPlace to = cursor_text_place();
    drop_current_mark();
    put_cursor(gMouseAnchor.lineNo, type == MarkType::Line ? document.column : gMouseAnchor.column, document.row);
    set_mark(type);
    restore_cursor(cursor);
    if (type != MarkType::Line)
        cursor_to_index(std::min(to.charIndex, length_of(gLineBuf)));
    set_mark(type);
    gCurrentMark->isSelection = gCurrentMark->isField = gCurrentMark->isSoftLine = false;
    gJustMarked = gJustDragMarked = true;
    scroll_for_drag();
}

void cmd_mark_dragblock() {
    mark_from_anchor(MarkType::Block);
}

void cmd_mark_dragline() {
    mark_from_anchor(MarkType::Line);
}

void cmd_mark_dragchar() {
    mark_from_anchor(MarkType::Character);
}

constexpr CommandEntry kMouseCommands[] = {
    {L"goto mouse", cmd_goto_mouse},
    {L"mark dragblock", cmd_mark_dragblock},
    {L"mark dragline", cmd_mark_dragline},
    {L"mark dragchar", cmd_mark_dragchar},
};
const Registration kCommandsRegistered(kMouseCommands);

} // namespace
