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

struct CursorPlace {
    LineNo lineNo;
    int column;
};

// One step: the table's lines are redrawn, and form mode, when it was on, is entered again on the new table. False,
// with nothing changed, when the new table would cover text that stands beside it.
bool change_table(Document& document, const TableRun& run, const TableLayout& before, const TableLayout& after,
                  std::optional<CursorPlace> cursor, ColumnShift shift = {}) {
    // The lines of every table beside it too, which may move right or left, or run on through new lines.
    const LineNo topLineNo = run.topLineNo;
    const LineNo oldCount = std::max(run.bottomLineNo, table_bounds(before).bottomLineNo) - topLineNo + 1;
    std::vector<std::wstring> old;
    for (LineNo k = 0; k < oldCount; ++k)
        old.emplace_back(line_text(document, topLineNo + k));
    const std::optional<std::vector<std::wstring>> rows = redrawn_table_lines(old, topLineNo, before, after, shift);
    if (!rows) {
        gErrorKey = L"Form/TextBeside";
        return false;
    }
    // Text beside a table that grows wider moves right with it, but no line may grow past its limit.
    if (std::ranges::any_of(*rows, [](const std::wstring& row) { return length_of(row) > kMaxLineUnits; })) {
        gErrorKey = L"Edit/LineTooLong";
        return false;
    }
    // A command given on the command line changes the text behind it, and the cursor stays there.
    const ScopedValue commandLine(document.inCommandLine, false);
    const bool wasInForm = document.formMode;
    leave_form();
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    // New lines go in where the table grew, so that what stands beside its rows stays beside them.
    LineNo count = oldCount;
    for (const LinesInserted& inserted : after.inserted) {
        const LineNo at = std::clamp<LineNo>(inserted.afterLineNo + 1, topLineNo, topLineNo + count);
        for (LineNo k = 0; k < inserted.count; ++k)
            insert_line_at(document, at, L"");
        shift_marks_for_insertion(document, at, inserted.count);
        count += inserted.count;
    }
    if (const auto more = std::ssize(*rows) - count; more > 0) {
        for (LineNo k = 0; k < more; ++k)
            insert_line_at(document, topLineNo + count, L"");
        shift_marks_for_insertion(document, topLineNo + count, more);
        count += more;
    }
    for (LineNo k = 0; k < count; ++k)
        if (const std::wstring& row = (*rows)[static_cast<std::size_t>(k)]; row != line_text(document, topLineNo + k))
            replace_line_at(document, topLineNo + k, row);
    // Lines that the table no longer takes go when nothing else stands on them.
    const TableBounds newBounds = table_bounds(after);
    LineNo end = topLineNo + count;
    while (end - 1 > newBounds.bottomLineNo && line_text(document, end - 1).empty())
        --end;
    if (const LineNo gone = topLineNo + count - end; gone > 0) {
        delete_lines(document, end, gone);
        shift_marks_for_deletion(document, end, gone);
    }
    if (cursor) {
        cursor_to_line(cursor->lineNo);
        cursor_to_column(cursor->column);
    }
    if (wasInForm)
        reenter_form();
    return true;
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

// The cursor's table: in form mode the current field's, wherever the cursor stands.
std::optional<PlacedTable> table_at_cursor(Document& document) {
    if (document.formMode && !gFormFields.empty() && !gCurrentFieldBox.holds(document.column, document.currentLineNo))
        return table_at_place(document, gCurrentFieldBox);
    return table_at_place(document, document.currentLineNo, document.column);
}

void cmd_field_merge() {
    Document& document = *gCurrentDocument;
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(&document))
        return;
    const bool columns = mark.type != MarkType::Line && mark.firstColumn >= 0;
    const FormField area{.top_line = mark.firstLineNo,
                         .bottom_line = mark.lastLineNo,
                         .left_column = columns ? mark.firstColumn : 0,
                         .right_column = columns ? std::max(mark.lastColumn, mark.firstColumn) : kMaxLineUnits};
    std::optional<PlacedTable> table = table_at_place(document, area);
    if (!table)
        return;
    TableLayout merged = table->layout;
    if (!merge_cells(merged, area))
        return;
    const auto cell = std::ranges::find_if(merged.cells, [&](const FormField& c) { return intersects_area(c, area); });
    drop_current_mark();
    change_table(document, table->run, table->layout, merged, CursorPlace{cell->top_line, cell->left_column});
}

void cmd_field_vsplit() {
    Document& document = *gCurrentDocument;
    std::optional<PlacedTable> table = table_at_cursor(document);
    const int cell = table ? cell_at_cursor(table->layout, document) : -1;
    if (cell < 0)
        return;
    TableLayout split = table->layout;
    const FormField left = split.cells[static_cast<std::size_t>(cell)];
    // The cursor keeps its line, at the start of the left part.
    const LineNo lineNo = left.covers_line(document.currentLineNo) ? document.currentLineNo : left.top_line;
    if (split_cell_across(split, cell))
        change_table(document, table->run, table->layout, split, CursorPlace{lineNo, left.left_column});
}

void cmd_field_hsplit() {
    Document& document = *gCurrentDocument;
    std::optional<PlacedTable> table = table_at_cursor(document);
    const int cell = table ? cell_at_cursor(table->layout, document) : -1;
    if (cell < 0)
        return;
    TableLayout split = table->layout;
    if (!split_cell_down(split, cell))
        return;
    // The cursor goes into the lower of the two.
    const FormField& upper = split.cells[static_cast<std::size_t>(cell)];
    change_table(document, table->run, table->layout, split, CursorPlace{upper.bottom_line + 2, upper.left_column});
}

void cmd_SetFieldWidth(const CommandArgs& args) {
    gResult = 0;
    if (!in_form_mode())
        return;
    const int width = args.argument_count() >= 1 ? eval_number(args.token(1)).value_or(0) : 0;
    const FormField field = gCurrentFieldBox;
    if (width == field.width())
        return;
    gResult = gCurrentField + 1;
    // Box glyphs are two columns wide, so the border goes to the even column at or right of the one asked for.
    int columns = width - field.width();
    columns += columns % kBoxGlyphColumns == 0 ? 0 : 1;
    if (columns != 0 && width >= 1)
        widen_current_field(columns, LineMove::WithTheRest);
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
    std::optional<PlacedTable> table = table_at_place(document, line.lineNo, line.column);
    if (!table)
        return false;
    TableLayout moved = table->layout;
    const bool changed = line.vertical ? move_vertical_line(moved, line.column, line.lineNo, distance, move)
                                       : move_horizontal_line(moved, line.lineNo, line.column, distance, move);
    if (!changed)
        return false;
    // What stands right of a moved column line moves with it, as the table's right border takes it along.
    ColumnShift shift;
    if (line.vertical && move == LineMove::WithTheRest)
        shift = {.afterColumn = line.column, .columns = distance};
    else if (line.vertical)
        shift = {.afterColumn = table_bounds(table->layout).rightColumn + 1,
                 .columns = table_bounds(moved).rightColumn - table_bounds(table->layout).rightColumn};
    if (!change_table(document, table->run, table->layout, moved, std::nullopt, shift))
        return false;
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
