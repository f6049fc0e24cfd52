// Moves from line to line, and the row that the cursor's line takes in the pane.
#include "edit/cursor/cursor.h"

#include "aids/services.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/entry_markers.h"
#include "edit/forms/form.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "screen/cells/grid.h"
#include "screen/paint/color_rules.h"

#include <algorithm>

namespace {

constexpr int kUp = -1;
constexpr int kDown = 1;

LineNo page_lines() {
    return std::max(gTextRows - 1, 1);
}

// The last line is shown one row above the bottom, so that the user sees that nothing follows.
int last_line_row() {
    return std::max(gTextRows - 2, 0);
}

void show_line_at_row(LineNo lineNo, LineNo row) {
    select_line(std::min(lineNo, last_line_no(*gCurrentDocument)));
    gCurrentDocument->row = static_cast<int>(std::clamp<LineNo>(row, 0, gTextRows - 1));
    settle_cursor();
    forget_found_place();
}

// Stops at an end of the document.
void move_keeping_goal(LineNo count) {
    Document& document = *gCurrentDocument;
    const LineNo startLineNo = document.currentLineNo;
    move_lines(document, count);
    document.column = gGoalColumn;
    settle_cursor_after_move(document.currentLineNo - startLineNo);
}

void finish_move(int direction) {
    while (line_matches_pattern_rule(direction))
        move_keeping_goal(direction);
    run_entry_macro();
}

void move_by_lines(LineNo count, int direction) {
    leave_command_line();
    if (count > 0)
        move_keeping_goal(count * direction);
    finish_move(direction);
}

void turn_page(LineNo lineNo, int direction) {
    gCurrentDocument->column = gGoalColumn;
    show_line_at_row(lineNo, gCurrentDocument->row);
    finish_move(direction);
}

void jump_to_end(LineNo lineNo, int row, int inwards) {
    leave_form();
    leave_command_line();
    show_line_at_row(lineNo, row);
    finish_move(inwards);
}

constexpr CommandEntry kEndCommands[] = {{L"top", cursor_to_top}, {L"bottom", cursor_to_bottom}};
const Registration kCommandsRegistered(kEndCommands);

} // namespace

void cursor_to_line(LineNo lineNo) {
    const Document& document = *gCurrentDocument;
    lineNo = std::clamp<LineNo>(lineNo, 0, last_line_no(document));
    const LineNo row = document.row + lineNo - document.currentLineNo;
    show_line_at_row(lineNo, row >= 0 && row < gTextRows ? row : gTextRows / 2);
}

void center_cursor_line(LineNo lineNo) {
    if (!gCurrentDocument->inCommandLine)
        show_line_at_row(lineNo, gTextRows / 2);
}

void center_cursor_line() {
    const Document& document = *gCurrentDocument;
    if (document.inCommandLine || document.totalLines < gTextRows)
        return;
    const int middleRow = gTextRows / 2;
    const LineNo linesBelow = last_line_no(document) - document.currentLineNo;
    show_line_at_row(document.currentLineNo, linesBelow < middleRow ? last_line_row() - linesBelow : middleRow);
}

void cursor_to_top() {
    jump_to_end(0, 0, kDown);
}

void cursor_to_bottom() {
    jump_to_end(last_line_no(*gCurrentDocument), last_line_row(), kUp);
}

void cursor_page_up() {
    const LineNo lineNo = gCurrentDocument->currentLineNo - page_lines();
    turn_page(std::max<LineNo>(lineNo, gCurrentDocument->row), kUp);
    if (lineNo < 0)
        gErrorKey = L"Cursor/BeginOfFile";
}

void cursor_page_down() {
    const LineNo linesBelow = last_line_no(*gCurrentDocument) - gCurrentDocument->currentLineNo;
    if (linesBelow > page_lines())
        return turn_page(gCurrentDocument->currentLineNo + page_lines(), kDown);
    if (linesBelow > 0)
        cursor_to_bottom();
    gErrorKey = L"Cursor/EndOfFile";
}

void cursor_up(LineNo count) {
    if (gCurrentDocument->currentLineNo == 0)
        gErrorKey = L"Cursor/BeginOfFile";
    else
        move_by_lines(count, kUp);
}

void cursor_down(LineNo count) {
    if (gCurrentDocument->currentLineNo < last_line_no(*gCurrentDocument))
        return move_by_lines(count, kDown);
    if (gCurrentDocument->row != last_line_row())
        cursor_to_bottom();
    gErrorKey = L"Cursor/EndOfFile";
}

void settle_cursor_after_move(LineNo count) {
    show_line_at_row(gCurrentDocument->currentLineNo, gCurrentDocument->row + count);
}

SavedCursor save_cursor() {
    return cursor_of(*gCurrentDocument);
}

SavedCursor cursor_of(const Document& document) {
    return {document.currentLineNo, document.column, document.row, document.firstShownColumn, document.inCommandLine};
}

void restore_cursor(const SavedCursor& saved) {
    Document& document = *gCurrentDocument;
    document.column = saved.column;
    document.firstShownColumn = saved.firstShownColumn;
    show_line_at_row(saved.lineNo, saved.row);
    gGoalColumn = document.column;
    if (saved.inCommandLine)
        enter_command_line();
}
