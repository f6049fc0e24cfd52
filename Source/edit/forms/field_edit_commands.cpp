// The commands that change a table's cells: `field merge`, `field hsplit`, `field vsplit` and `SetFieldWidth`. Each
// draws the table anew, keeps every cell's text, and is one undo step.
#include "edit/forms/field_edit.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "edit/forms/table_layout.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"

#include <algorithm>

namespace {

// The cell that holds the cursor, or in form mode the current field.
int cell_at_cursor(const TableLayout& table, const Document& document) {
    const auto holds = [&](int column, LineNo lineNo) {
        const auto found =
            std::ranges::find_if(table.cells, [&](const FormField& cell) { return cell.holds(column, lineNo); });
        return found == table.cells.end() ? -1 : static_cast<int>(found - table.cells.begin());
    };
    const int here = holds(document.column, document.currentLineNo);
    if (here >= 0 || !document.formMode)
        return here;
    return holds(gCurrentFieldBox.left_column, gCurrentFieldBox.top_line);
}

std::wstring spliced_line(std::wstring_view old, const TableBounds& oldBounds, bool existed, std::wstring_view row,
                          int leftColumn) {
    std::wstring line(old);
    const int first = index_at_column(line, leftColumn);
    if (first > length_of(line))
        line.append(static_cast<std::size_t>(first - length_of(line)), L' ');
    const int end =
        existed ? std::min(last_index_at_column(line, oldBounds.rightColumn + 1) + 1, length_of(line)) : first;
    line.replace(static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(end - first, 0)), row);
    return line;
}

struct CursorPlace {
    LineNo lineNo;
    int column;
};

// One step: the table's lines are replaced, and form mode, when it was on, is entered again on the new table.
void change_table(Document& document, LineNo topLineNo, const TableLayout& before, const TableLayout& after,
                  std::optional<CursorPlace> cursor) {
    // A command given on the command line changes the text behind it, and the cursor stays there.
    const ScopedValue commandLine(document.inCommandLine, false);
    const bool wasInForm = document.formMode;
    leave_form();
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    const TableBounds oldBounds = table_bounds(before);
    const std::vector<std::wstring> rows = draw_table(after);
    const LineNo oldCount = oldBounds.bottomLineNo - oldBounds.topLineNo + 1;
    const auto newCount = static_cast<LineNo>(rows.size());
    for (LineNo k = 0; k < newCount; ++k) {
        const LineNo lineNo = topLineNo + k;
        const bool existed = k < oldCount;
        const std::wstring line = spliced_line(existed ? line_text(document, lineNo) : std::wstring_view(), oldBounds,
                                               existed, rows[static_cast<std::size_t>(k)], oldBounds.leftColumn);
        if (!existed) {
            insert_line_at(document, lineNo, line);
            shift_marks_for_insertion(document, lineNo, 1);
        } else if (line != line_text(document, lineNo)) {
            replace_line_at(document, lineNo, line);
        }
    }
    if (oldCount > newCount) {
        delete_lines(document, topLineNo + newCount, oldCount - newCount);
        shift_marks_for_deletion(document, topLineNo + newCount, oldCount - newCount);
    }
    if (cursor) {
        cursor_to_line(cursor->lineNo);
        cursor_to_column(cursor->column);
    }
    if (wasInForm)
        reenter_form();
}

// Moving a table's lines keeps the order of its cells, so a block mark that began in a cell keeps its place in it.
void keep_mark_in_its_cell(const Document& document, const TableLayout& before, const TableLayout& after) {
    Mark& mark = *gCurrentMark;
    if (!mark.is_in(&document) || mark.type != MarkType::Block || before.cells.size() != after.cells.size())
        return;
    const auto cell = std::ranges::find_if(
        before.cells, [&](const FormField& c) { return c.holds(mark.firstColumn, mark.firstLineNo); });
    if (cell == before.cells.end())
        return;
    const FormField& moved = after.cells[static_cast<std::size_t>(cell - before.cells.begin())];
    const LineNo lines = moved.top_line - cell->top_line;
    const int columns = moved.left_column - cell->left_column;
    mark.firstLineNo += lines;
    mark.lastLineNo += lines;
    mark.firstColumn += columns;
    mark.lastColumn += columns;
}

struct TableAtCursor {
    LineNo topLineNo;
    TableLayout layout;
};

std::optional<TableAtCursor> table_at(Document& document, LineNo lineNo) {
    const std::optional<LineNo> top = table_top(document, lineNo);
    if (!top)
        return std::nullopt;
    std::optional<TableLayout> layout = read_table_layout(document, *top);
    if (!layout)
        return std::nullopt;
    return TableAtCursor{*top, std::move(*layout)};
}

void cmd_field_merge() {
    Document& document = *gCurrentDocument;
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(&document))
        return;
    std::optional<TableAtCursor> table = table_at(document, mark.firstLineNo);
    if (!table)
        return;
    const bool columns = mark.type != MarkType::Line && mark.firstColumn >= 0;
    const FormField area{.top_line = mark.firstLineNo,
                         .bottom_line = mark.lastLineNo,
                         .left_column = columns ? mark.firstColumn : 0,
                         .right_column = columns ? std::max(mark.lastColumn, mark.firstColumn) : kMaxLineUnits};
    TableLayout merged = table->layout;
    if (!merge_cells(merged, area))
        return;
    const auto cell = std::ranges::find_if(merged.cells, [&](const FormField& c) { return intersects_area(c, area); });
    drop_current_mark();
    change_table(document, table->topLineNo, table->layout, merged, CursorPlace{cell->top_line, cell->left_column});
}

void cmd_field_vsplit() {
    Document& document = *gCurrentDocument;
    std::optional<TableAtCursor> table = table_at(document, document.currentLineNo);
    const int cell = table ? cell_at_cursor(table->layout, document) : -1;
    if (cell < 0)
        return;
    TableLayout split = table->layout;
    const FormField left = split.cells[static_cast<std::size_t>(cell)];
    // The cursor keeps its line, at the start of the left part.
    const LineNo lineNo = left.covers_line(document.currentLineNo) ? document.currentLineNo : left.top_line;
    if (split_cell_across(split, cell))
        change_table(document, table->topLineNo, table->layout, split, CursorPlace{lineNo, left.left_column});
}

void cmd_field_hsplit() {
    Document& document = *gCurrentDocument;
    std::optional<TableAtCursor> table = table_at(document, document.currentLineNo);
    const int cell = table ? cell_at_cursor(table->layout, document) : -1;
    if (cell < 0)
        return;
    TableLayout split = table->layout;
    if (!split_cell_down(split, cell))
        return;
    // The cursor goes into the lower of the two.
    const FormField& upper = split.cells[static_cast<std::size_t>(cell)];
    change_table(document, table->topLineNo, table->layout, split,
                 CursorPlace{upper.bottom_line + 2, upper.left_column});
}

void cmd_SetFieldWidth(const CommandArgs& args) {
    gResult = 0;
    if (!in_form_mode())
        return;
    const int width = args.argument_count() >= 1 ? eval_number(args.token(1)).value_or(0) : 0;
    const FormField field = gCurrentFieldBox;
    // Box glyphs are two columns wide, so a width moves in whole glyphs.
    int columns = width - field.width();
    columns -= columns % kBoxGlyphColumns;
    if (columns == 0 || width < kBoxGlyphColumns)
        return;
    if (widen_current_field(columns, LineMove::WithTheRest))
        gResult = gCurrentField + 1;
}

constexpr CommandEntry kFieldEditCommands[] = {
    {L"field merge", cmd_field_merge, kChangesDocument},     {L"merge field", cmd_field_merge, kChangesDocument},
    {L"field hsplit", cmd_field_hsplit, kChangesDocument},   {L"split hfield", cmd_field_hsplit, kChangesDocument},
    {L"field vsplit", cmd_field_vsplit, kChangesDocument},   {L"split vfield", cmd_field_vsplit, kChangesDocument},
    {L"SetFieldWidth", cmd_SetFieldWidth, kChangesDocument},
};
const Registration kCommandsRegistered(kFieldEditCommands);

} // namespace

int mark_width_of_lines(const Mark& mark) {
    int widest = 0;
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo)
        widest = std::max(widest, display_width(trim_end(line_text(*mark.document, lineNo))));
    return widest;
}

bool intersects_area(const FormField& cell, const FormField& area) {
    return cell.top_line <= area.bottom_line && area.top_line <= cell.bottom_line &&
           cell.left_column <= area.right_column && area.left_column <= cell.right_column;
}

bool move_table_line(Document& document, TableLine line, int distance, LineMove move) {
    std::optional<TableAtCursor> table = table_at(document, line.lineNo);
    if (!table)
        return false;
    TableLayout moved = table->layout;
    const bool changed = line.vertical ? move_vertical_line(moved, line.column, line.lineNo, distance, move)
                                       : move_horizontal_line(moved, line.lineNo, line.column, distance, move);
    if (!changed)
        return false;
    change_table(document, table->topLineNo, table->layout, moved, std::nullopt);
    keep_mark_in_its_cell(document, table->layout, moved);
    return true;
}

bool widen_current_field(int columns, LineMove move) {
    const FormField field = gCurrentFieldBox;
    const TableLine border{.lineNo = field.top_line, .column = field.right_column + 1, .vertical = true};
    return move_table_line(*gCurrentDocument, border, columns, move);
}

bool widen_field_prompt(WidenNeed need) {
    const Mark& mark = *gCurrentMark;
    if (!in_form_mode() || !mark)
        return false;
    const FormField field = gCurrentFieldBox;
    int needed = mark.column_count();
    if (need == WidenNeed::WholeLines)
        needed = mark_width_of_lines(mark);
    else if (need == WidenNeed::BlockAtCursor)
        needed += gCurrentDocument->column - field.left_column;
    if (needed <= field.width())
        return false;
    if (message_box(get_message_text(L"Edit/FieldTooNarrow"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int columns = needed - field.width();
    widen_current_field(columns + columns % kBoxGlyphColumns, LineMove::WithTheRest);
    return true;
}
