// Moves along the cursor's line, or along the command line.
#include "edit/cursor/cursor.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/model/columns.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/entry_markers.h"
#include "edit/forms/form.h"
#include "edit/reflow/soft_wrap.h"
#include "screen/cells/grid.h"

#include <algorithm>

int gGoalColumn = 0;
int gRightOverflow = -1;

namespace {

// The fields of the text's cursor or of the command line's, as they stand.
struct LineCursor {
    std::wstring_view text;
    int& index;
    int& column;
    int& firstShownColumn;
    int lastIndex;
};

LineCursor text_cursor() {
    Document& document = *gCurrentDocument;
    return {gLineBuf, document.charIndex, document.column, document.firstShownColumn, kMaxLineUnits};
}

LineCursor active_cursor() {
    Document& document = *gCurrentDocument;
    if (!document.inCommandLine)
        return text_cursor();
    return {document.commandLine, document.cmdIndex, document.cmdColumn, document.cmdFirstShownColumn,
            kCommandLineUnits};
}

// A column just outside the view is reached by one step, any other by a jump to its screenful.
void scroll_view_columns(const LineCursor& cursor) {
    int& first = cursor.firstShownColumn;
    const int distance = cursor.column - first;
    if (distance >= 0 && distance < gScreenCols)
        return;
    if (distance < 0 && distance >= -gHScrollStep)
        first = std::max(first - gHScrollStep, 0);
    else if (distance > 0 && distance < gScreenCols + gHScrollStep && gScreenReflow == 0)
        first += gHScrollStep;
    else
        first = cursor.column - cursor.column % gScreenCols;
}

void place_cursor(int index, int column) {
    const LineCursor cursor = active_cursor();
    if (index < 0 || index > cursor.lastIndex) {
        gErrorKey = index < 0 ? L"Cursor/BeginOfLine" : L"Cursor/EndOfLine";
        index = std::clamp(index, 0, cursor.lastIndex);
        column = column_of_index_padded(cursor.text, index);
    }
    if (in_form_mode()) {
        // One column past the field's right edge is allowed: typing there goes on below.
        const FormField& field = gCurrentFieldBox;
        column = column > field.right_column + 1 ? field.right_column : std::max(column, field.left_column);
        index = column_to_index(column);
    }
    cursor.index = index;
    cursor.column = column;
    scroll_view_columns(cursor);
    if (!gCurrentDocument->inCommandLine)
        gGoalColumn = column;
    forget_found_place();
}

// Far enough to be refused by any line, and near enough for any sum with a column.
int within_reach(int columns) {
    constexpr int kBeyondAnyLine = 4 * kMaxLineUnits;
    return std::clamp(columns, -kBeyondAnyLine, kBeyondAnyLine);
}

} // namespace

void cursor_to_column(int column) {
    place_cursor(column < 0 ? column : index_at_column(active_cursor().text, column), column);
}

void cursor_to_index(int index) {
    place_cursor(index, column_of_index_padded(active_cursor().text, within_reach(index)));
}

void cursor_left(int count) {
    cursor_to_column(active_cursor().column - within_reach(count));
    snap_to_char_start();
    run_entry_macro();
}

void cursor_right(int count) {
    snap_to_char_start();
    const LineCursor cursor = active_cursor();
    const int columns =
        count == 1 ? std::max(next_grapheme(slice(cursor.text, cursor.index)).columns, 1) : within_reach(count);
    const int overflow = cursor.column + columns - cursor.firstShownColumn - gScreenCols;
    const bool meetsEdge = gScreenReflow != 0 && !gCurrentDocument->inCommandLine && overflow >= 0;
    gRightOverflow = meetsEdge ? overflow : -1;
    if (!meetsEdge)
        cursor_to_column(cursor.column + columns);
    run_entry_macro();
}

void cursor_to_line_end() {
    const std::wstring_view text = active_cursor().text;
    cursor_to_index(length_of(gCurrentDocument->inCommandLine ? trim_end(text) : text));
}

void cursor_to_first_nonblank() {
    const std::size_t index = active_cursor().text.find_first_not_of(L' ');
    cursor_to_index(index == std::wstring_view::npos ? 0 : static_cast<int>(index));
    run_entry_macro();
}

void snap_to_char_start() {
    const LineCursor cursor = active_cursor();
    if (const int start = column_of_index_padded(cursor.text, cursor.index); start != cursor.column)
        place_cursor(cursor.index, start);
}

void settle_cursor() {
    Document& document = *gCurrentDocument;
    const LineNo lowestRow = std::min<LineNo>(gTextRows - 1, document.currentLineNo);
    document.row = static_cast<int>(std::clamp<LineNo>(document.row, 0, lowestRow));
    document.charIndex = std::min(column_to_index(document.column), kMaxLineUnits);
    document.column = index_to_column(document.charIndex);
    scroll_view_columns(text_cursor());
    if (document.inCommandLine)
        scroll_view_columns(active_cursor());
}

int index_to_column(int index) {
    return column_of_index_padded(gLineBuf, index);
}

int column_to_index(int column) {
    return index_at_column(gLineBuf, column);
}

int column_to_index_end(int column) {
    return column < 0 ? 0 : last_index_at_column(gLineBuf, column);
}
