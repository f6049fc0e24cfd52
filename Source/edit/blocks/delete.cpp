// `delete mark`.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "edit/blocks/blocks.h"
#include "edit/blocks/line_batch.h"
#include "edit/blocks/marked_text.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_job.h"
#include "edit/forms/form.h"
#include "edit/forms/table_grid.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/typing/line_editing.h"
#include "macro/interpreter/command.h"

#include <algorithm>

namespace {

// The cursor and the top of its view, noted before text is removed around them.
struct View {
    TextPoint cursor;
    LineNo topLineNo;
};

View view_of(const Document& document) {
    return {{document.currentLineNo, document.charIndex}, document.currentLineNo - document.row};
}

void set_cursor_column(Document& document, int column) {
    document.column = column;
    settle_cursor_of(document);
    if (&document == gCurrentDocument)
        gGoalColumn = document.column;
}

void keep_view_on_text(Document& document, View view, const Replacement& removal) {
    goto_line(document, std::min(removal.moved(view.cursor).lineNo, last_line_no(document)));
    const LineNo topLineNo = removal.moved({view.topLineNo, 0}).lineNo;
    document.row = static_cast<int>(std::max<LineNo>(document.currentLineNo - topLineNo, 0));
}

Replacement removal_of_characters(const Mark& mark) {
    Document& document = *mark.document;
    const LineNo lastLineNo = std::min(mark.lastLineNo, last_line_no(document));
    const auto span_in = [&](LineNo lineNo) { return marked_span(mark, lineNo, line_text(document, lineNo)); };
    const TextPoint start{mark.firstLineNo, span_in(mark.firstLineNo).first};
    if (covers_last_break(mark) && lastLineNo < last_line_no(document))
        return Replacement::removal(start, {lastLineNo + 1, 0});
    return Replacement::removal(start, {lastLineNo, span_in(lastLineNo).end});
}

// Within margins, `join` pulls up only what fits, and drops the indent of a paragraph's later line. A cursor that
// stood where the removed text ended goes to the seam, where typing over a selection goes on.
void join_within_margins(Document& document, TextPoint seam) {
    const ScopedValue inText(document.inCommandLine, false);
    SavedCursor cursor = save_cursor();
    const bool atSeam = cursor.lineNo == seam.lineNo + 1 && document.charIndex == 0;
    const LineNo linesBefore = document.totalLines;
    goto_line(document, seam.lineNo);
    cursor_to_index(seam.index);
    cmd_join();
    if (cursor.lineNo > seam.lineNo)
        cursor.lineNo -= linesBefore - document.totalLines;
    restore_cursor(cursor);
    if (atSeam) {
        goto_line(document, seam.lineNo);
        cursor_to_index(seam.index);
    }
}

// What follows the block in the field moves up to the block's start, and blanks fill the field to its border.
void close_up_in_field(std::wstring& line, const FormField& field, const Mark& mark) {
    const int lastColumn = std::min(mark.lastColumn, field.right_column);
    const std::wstring after(
        slice(line, index_at_column(line, lastColumn + 1), index_at_column(line, field.right_column + 1)));
    const int width = field.right_column - mark.firstColumn + 1;
    replace_column_range(line, index_at_column(line, mark.firstColumn),
                         concat(after, std::wstring(std::max(width - display_width(after), 0), L' ')));
}

// In a table the text goes from its own field alone, so that the borders and the other cells stay where they are.
void delete_characters_in_field() {
    {
        const FieldJob job;
        mark_into_field_job();
        delete_marked_text(*gCurrentMark);
    }
    drop_current_mark();
}

// A selection can start in a cell after the cursor has left form mode, as it does on a border. The fields are then
// found for the deletion, and form mode is left again afterwards.
class FormAroundMark {
public:
    explicit FormAroundMark(const Mark& mark) {
        Document& document = *gCurrentDocument;
        entered_ = mark.is_in(&document) && !document.formMode && !document.inCommandLine && !gGridFrozen &&
                   line_has_box_joint(line_text(document, mark.firstLineNo));
        if (!entered_)
            return;
        const SavedCursor cursor = save_cursor();
        cursor_to_line(mark.firstLineNo);
        cursor_to_column(mark.firstColumn);
        enter_form();
        restore_cursor(cursor);
    }
    ~FormAroundMark() {
        if (entered_)
            leave_form();
    }
    FormAroundMark(const FormAroundMark&) = delete;
    FormAroundMark& operator=(const FormAroundMark&) = delete;

private:
    bool entered_ = false;
};

constexpr CommandEntry kDeleteCommands[] = {{L"delete mark", cmd_delete_mark, kChangesDocument}};
const Registration kCommandsRegistered(kDeleteCommands);

} // namespace

void cmd_delete_mark() {
    if (!require_writable_mark())
        return;
    if (gCurrentMark->type == MarkType::Character) {
        const FormAroundMark form(*gCurrentMark);
        const MarkField field = make_mark_field_current();
        if (field == MarkField::Refused)
            return;
        if (field == MarkField::Current)
            return delete_characters_in_field();
    }
    const Mark mark = *gCurrentMark;
    drop_current_mark();
    if (mark.type == MarkType::Line)
        delete_marked_lines(mark);
    else if (mark.type == MarkType::Block)
        delete_marked_block(mark);
    else
        delete_marked_text(mark);
    if (mark.document == gCurrentDocument)
        rewrap_visible_lines(*gCurrentDocument);
}

void delete_marked_lines(Mark mark) {
    Document& document = *mark.document;
    const View view = view_of(document);
    const auto removal = Replacement::removal({mark.firstLineNo, 0}, {mark.lastLineNo + 1, 0});
    delete_lines(document, mark.firstLineNo, mark.line_count());
    shift_marks_for_deletion(document, mark.firstLineNo, mark.line_count());
    keep_view_on_text(document, view, removal);
    settle_cursor_of(document);
}

void delete_marked_block(const Mark& mark) {
    Document& document = *mark.document;
    // On a table the fields are found first, so that its borders stay where they are.
    const bool entersForm = &document == gCurrentDocument && !document.formMode && !gGridFrozen &&
                            line_has_box_joint(line_text(document, document.currentLineNo));
    if (entersForm) {
        const SavedCursor cursor = save_cursor();
        cursor_to_line(mark.firstLineNo);
        cursor_to_column(mark.firstColumn);
        enter_form();
        restore_cursor(cursor);
    }
    const ScopeExit leaveForm([entersForm] {
        if (entersForm)
            leave_form();
    });
    LineBatch lines(document);
    for (LineNo lineNo = mark.firstLineNo; lineNo <= std::min(mark.lastLineNo, last_line_no(document)); ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        const Span span = marked_span(mark, lineNo, line);
        if (const int field = document.formMode ? find_field_at(mark.firstColumn, lineNo) : -1; field >= 0)
            close_up_in_field(lines.line(lineNo), gFormFields[field], mark);
        else if (document.formMode && std::ranges::any_of(slice(line, span.first, span.end), is_box_char))
            continue; // a border line that the block crosses between two cells keeps its glyphs
        else if (span.first < length_of(line))
            replace_span(lines.line(lineNo), span, {});
    }
    const bool cursorInBlock = mark.covers_line(document.currentLineNo) && mark.covers_column(document.column);
    if (!lines.commit() || !cursorInBlock)
        return;
    document.row -= static_cast<int>(std::min<LineNo>(document.currentLineNo - mark.firstLineNo, document.row));
    goto_line(document, mark.firstLineNo);
    set_cursor_column(document, mark.firstColumn);
}

void delete_marked_text(Mark mark) {
    Document& document = *mark.document;
    if (mark.firstLineNo > last_line_no(document))
        return;
    const View view = view_of(document);
    Replacement removal = removal_of_characters(mark);
    const auto [firstLineNo, seamIndex] = removal.start;
    const std::wstring head(slice(line_text(document, firstLineNo), 0, seamIndex));
    const std::wstring tail(slice(line_text(document, removal.oldEnd.lineNo), removal.oldEnd.index));

    // The two ends meet as they stand, as they do without margins: the removed text took the line break, and
    // `join` would put a blank between two words. Only a line too wide for the margins is joined by `join`.
    const bool hasSeam = removal.oldEnd.lineNo > firstLineNo && !head.empty() && !tail.empty();
    const std::wstring joined = head + tail;
    const bool fitsMargins = display_width(trim_end(joined)) <= gRightMargin + 1;
    const bool byMargins = hasSeam && gMarginsOn && &document == gCurrentDocument && !fitsMargins;
    const bool staysApart = byMargins || length_of(head) + length_of(tail) > kMaxLineUnits;
    if (staysApart) {
        removal.newEnd = {firstLineNo + 1, 0};
        replace_line_at(document, removal.oldEnd.lineNo, tail);
    }
    if (removal.oldEnd != removal.start)
        replace_line_at(document, firstLineNo, staysApart ? head : joined);
    delete_lines(document, firstLineNo + 1, removal.oldEnd.lineNo - removal.newEnd.lineNo);

    keep_marks_on_text(document, removal);
    keep_view_on_text(document, view, removal);
    set_cursor_column(document, column_of_index_padded(document.currentLine->view(), removal.moved(view.cursor).index));
    if (byMargins)
        join_within_margins(document, removal.start);
}
