// The commands that set, extend and move the current mark.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/reflow/soft_wrap.h"
#include "macro/interpreter/command.h"
#include "screen/paint/refresh.h"

#include <algorithm>

namespace {

// The right half of a wide character that begins at the column; else the column itself.
int last_column_of_character(std::wstring_view text, int column) {
    const int index = index_at_column(text, column);
    const int width = std::max(next_grapheme(slice(text, index)).columns, 1);
    return column_of_index_padded(text, index) + width - 1;
}

// The two ends of a character mark take whole characters, and go no further than the end of their line.

void begin_characters_at(Mark& mark, int column) {
    const std::wstring_view text = line_text(*mark.document, mark.firstLineNo);
    mark.firstIndex = std::min(index_at_column(text, column), length_of(text));
    mark.firstColumn = column_of_index(text, mark.firstIndex).columns;
}

void end_characters_at(Mark& mark, int column) {
    const std::wstring_view text = line_text(*mark.document, mark.lastLineNo);
    column = std::min(column, display_width(text));
    mark.lastIndex = last_index_at_column(text, column);
    mark.lastColumn = last_column_of_character(text, column);
}

Mark mark_at_cursor(MarkType type) {
    Document& document = *gCurrentDocument;
    Mark mark{type, &document, document.currentLineNo, document.currentLineNo};
    if (type == MarkType::Line) {
        mark.firstColumn = 0;
        mark.lastColumn = kMaxLineUnits;
    } else if (type == MarkType::Block) {
        mark.firstColumn = document.column;
        mark.lastColumn = last_column_of_character(gLineBuf, document.column);
    } else {
        begin_characters_at(mark, document.column);
        end_characters_at(mark, document.column);
    }
    return mark;
}

void extend_to_cursor(Mark& mark) {
    const Document& document = *gCurrentDocument;
    const auto againstFirstLine = document.currentLineNo <=> mark.firstLineNo;
    if (againstFirstLine != 0)
        (againstFirstLine < 0 ? mark.firstLineNo : mark.lastLineNo) = document.currentLineNo;

    if (mark.type == MarkType::Block) {
        if (document.column < mark.firstColumn)
            mark.firstColumn = document.column;
        else
            mark.lastColumn = last_column_of_character(gLineBuf, document.column);
    } else if (mark.type == MarkType::Character) {
        const auto againstStart = againstFirstLine != 0 ? againstFirstLine : document.charIndex <=> mark.firstIndex;
        if (againstStart < 0)
            begin_characters_at(mark, document.column);
        else if (againstStart > 0)
            end_characters_at(mark, document.column);
    }
}

void mark_by_command(MarkType type) {
    set_mark(type);
    gCurrentMark->isField = gCurrentMark->isSoftLine = gCurrentMark->isSelection = false;
    gJustMarked = true;
}

// What `mark line` and `mark softline` each keep between calls in a form: whether they are marking lines of a field,
// and the bottom line of that field.
struct FieldLineMarking {
    bool marking = false;
    LineNo bottomLineNo = -1;
};
FieldLineMarking gFieldLineMark;
FieldLineMarking gFieldSoftlineMark;

enum class FieldMarkStart { DropsOtherFields, KeepsCharacterMarks };

// Which mark may be extended: one of another field, or one that neither marks a field nor starts on the cursor's line,
// begins afresh. `mark softline` keeps any character mark and what it was doing.
void prepare_field_line_mark(FieldLineMarking& state, FieldMarkStart start) {
    const Mark& mark = *gCurrentMark;
    const Document& document = *gCurrentDocument;
    if (mark.type == MarkType::Line ||
        (start == FieldMarkStart::KeepsCharacterMarks && mark.type == MarkType::Character))
        return;
    if (mark && (!mark.is_in(&document) || (!mark.isField && mark.firstLineNo != document.currentLineNo)))
        drop_current_mark();
    state.marking = in_form_mode();
    if (state.marking && start == FieldMarkStart::DropsOtherFields && *gCurrentMark &&
        find_field_at(document.column, document.currentLineNo) != find_field_at(mark.firstColumn, mark.firstLineNo))
        drop_current_mark();
}

// In a form, marking lines starts at the cursor's line and takes the field's width; each repeat extends the mark to
// the cursor. Out of the form, repeating it below the marked field goes back into the form. False when neither applies.
bool mark_lines_of_field(FieldLineMarking& state, FieldMarkStart start) {
    prepare_field_line_mark(state, start);
    if (in_form_mode() && state.marking) {
        set_mark(gScreenReflow ? MarkType::Character : MarkType::Block);
        Mark& mark = *gCurrentMark;
        mark.firstColumn = gCurrentFieldBox.left_column;
        mark.lastColumn = gCurrentFieldBox.right_column;
        if (mark.type == MarkType::Character) {
            begin_characters_at(mark, mark.firstColumn);
            end_characters_at(mark, mark.lastColumn);
        }
        mark.isField = true;
        mark.isSoftLine = mark.isSelection = false;
        state.bottomLineNo = gCurrentFieldBox.bottom_line;
        gJustMarked = true;
        return true;
    }
    const Mark& mark = *gCurrentMark;
    if (mark.isField && mark.is_in(gCurrentDocument) && mark.lastLineNo <= gCurrentDocument->currentLineNo &&
        mark.lastLineNo == state.bottomLineNo) {
        cursor_to_line(mark.lastLineNo);
        enter_form();
        return true;
    }
    return false;
}

// A rectangle would mean nothing in rows that wrap again.
void cmd_mark_block() {
    mark_by_command(gScreenReflow ? MarkType::Character : MarkType::Block);
}

void cmd_mark_char() {
    if (*gCurrentMark || gLineBuf.empty() || gCurrentDocument->charIndex < length_of(gLineBuf))
        return mark_by_command(MarkType::Character);
    refresh_screen();
    message_box(get_message_text(L"Mark/MarkEOL"));
}

void cmd_mark_softline() {
    if (mark_lines_of_field(gFieldSoftlineMark, FieldMarkStart::KeepsCharacterMarks))
        return;
    Mark& mark = *gCurrentMark;
    const LineNo lineNo = gCurrentDocument->currentLineNo;
    const bool keepsStart = mark.is_in(gCurrentDocument) && mark.type == MarkType::Character;
    if (!keepsStart) {
        drop_current_mark();
        mark = {MarkType::Character, gCurrentDocument, lineNo, lineNo};
    }
    // Above the mark, the mark grows upwards; anywhere else, the cursor's line becomes its last.
    const bool above = keepsStart && lineNo < mark.firstLineNo;
    if (!keepsStart || above) {
        mark.firstLineNo = lineNo;
        begin_characters_at(mark, 0);
    }
    if (!above) {
        mark.lastLineNo = lineNo;
        end_characters_at(mark, std::max(display_width(gLineBuf) - 1, 0));
    }
    mark.isSoftLine = true;
    mark.isSelection = false;
    gJustMarked = true;
}

// The column of the last character of the line's text; in a form, of the text of the cell at the cursor, so that a
// mark to there stays within the cell.
int last_text_column() {
    const Document& document = *gCurrentDocument;
    if (in_form_mode() && gCurrentFieldBox.holds(document.column, document.currentLineNo)) {
        const std::wstring_view text = trim_end(field_part(gLineBuf, gCurrentFieldBox), L" \u3000");
        return gCurrentFieldBox.left_column + display_width(text) - 1;
    }
    return std::max(display_width(gLineBuf) - 1, 0);
}

void cmd_mark_eol() {
    drop_current_mark();
    const int lastColumn = last_text_column();
    if (gCurrentDocument->column > lastColumn)
        return;
    cmd_mark_block();
    gCurrentMark->lastColumn = lastColumn;
    const bool toLineEnd = lastColumn >= display_width(gLineBuf) - 1;
    gCurrentMark->lastIndex =
        std::max(toLineEnd ? length_of(gLineBuf) - 1 : last_index_at_column(gLineBuf, lastColumn), 0);
    cursor_to_mark_edge(MarkEdge::First);
}

bool ends_at_line_end(const Mark& mark) {
    return mark.document && mark.lastIndex >= length_of(line_text(*mark.document, mark.lastLineNo));
}

// Only the start goes to the cursor. The end keeps its column, unless that would put it before the start.
void move_character_ends(Mark& mark, const Mark& old) {
    begin_characters_at(mark, gCurrentDocument->column);
    const int earliestColumn = mark.line_count() == 1 ? mark.firstColumn : 0;
    end_characters_at(mark, ends_at_line_end(old) ? INT_MAX : std::max(old.lastColumn, earliestColumn));
}

constexpr CommandEntry kMarkingCommands[] = {
    {L"mark block", cmd_mark_block}, {L"mark line", mark_line},   {L"mark softline", cmd_mark_softline},
    {L"mark char", cmd_mark_char},   {L"mark eol", cmd_mark_eol}, {L"remark", cmd_remark},
};
const Registration kCommandsRegistered(kMarkingCommands);

} // namespace

void set_mark(MarkType type) {
    if (gCurrentMark->type == type && gCurrentMark->is_in(gCurrentDocument))
        return extend_to_cursor(*gCurrentMark);
    drop_current_mark();
    *gCurrentMark = mark_at_cursor(type);
}

void mark_line() {
    // A command that knew nothing of the form may have taken the field's lines away.
    form_fits_text();
    if (!mark_lines_of_field(gFieldLineMark, FieldMarkStart::DropsOtherFields))
        mark_by_command(MarkType::Line);
}

void cmd_remark() {
    const Mark old = *gCurrentMark ? *gCurrentMark : gLastMark;
    if (!old)
        return;
    if (old.isField)
        form_fits_text();
    Document& document = *gCurrentDocument;
    Mark& mark = *gCurrentMark = old;
    mark.document = &document;
    mark.isSelection = false;
    mark.firstLineNo = document.currentLineNo;
    mark.lastLineNo = std::min(document.currentLineNo + old.line_count() - 1, last_line_no(document));
    if (mark.isField && in_form_mode()) {
        mark.firstColumn = gCurrentFieldBox.left_column;
        mark.lastColumn = gCurrentFieldBox.right_column;
    } else if (mark.type == MarkType::Block) {
        mark.firstColumn = document.column;
        mark.lastColumn = document.column + old.column_count() - 1;
    } else if (mark.type == MarkType::Character) {
        move_character_ends(mark, old);
    }
    gJustMarked = true;
}
