#include "edit/forms/field_job.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/typing/typing.h"

#include <algorithm>
#include <memory>
#include <optional>

bool gFieldJobActive = false;

namespace {

enum class MarkState { None, MovedIn, CopiedIn };

struct Job {
    std::unique_ptr<Document> scratch;
    Document* owner = nullptr;
    FormField field;
    LineNo startLineNo = 0;
    int startColumn = 0;
    bool marginsOn = false;
    int leftMargin = 0;
    int paraMargin = 0;
    int rightMargin = 0;
    bool verticalTyping = false;
    MarkState markState = MarkState::None;
    Mark savedMark;
    // A mark elsewhere is copied here for the while: a document of its own keeps it apart from the field's lines.
    std::unique_ptr<Document> copy;
};

Job gJob;

void begin_field_job() {
    Document& owner = *gCurrentDocument;
    gJob.owner = &owner;
    gJob.field = gCurrentFieldBox;
    gJob.startLineNo = owner.currentLineNo;
    gJob.startColumn = owner.column;
    gJob.marginsOn = gMarginsOn;
    gJob.leftMargin = gLeftMargin;
    gJob.paraMargin = gParaMargin;
    gJob.rightMargin = gRightMargin;
    gJob.verticalTyping = gVerticalTyping;
    gJob.markState = MarkState::None;

    const FormField& field = gJob.field;
    gLeftMargin = gParaMargin = 0;
    gMarginsOn = !gVerticalTyping;
    gRightMargin = gVerticalTyping ? 0 : field.width() - 1;

    gJob.scratch = std::make_unique<Document>();
    Document& scratch = *gJob.scratch;
    scratch.fileName = L".FormJob";
    for (const std::wstring& line : field_lines(owner, field))
        append_line(scratch, line);
    const int column = std::max(owner.column - field.left_column, 0);
    const LineNo lineNo = std::clamp<LineNo>(owner.currentLineNo - field.top_line, 0, scratch.totalLines - 1);
    make_current(scratch);
    select_line(lineNo);
    scratch.row = static_cast<int>(std::min<LineNo>(lineNo, owner.row));
    cursor_to_column(column);
    gFieldJobActive = true;
}

// Where a line too wide for the field is cut: after its last blank within the width, else at the width itself.
int wrap_index(std::wstring_view line, int width) {
    const int fits = units_within_columns(line, width);
    const std::wstring_view head = slice(line, 0, fits);
    const std::size_t blank = head.find_last_of(L" \u3000");
    if (blank != head.npos && !trim_blanks(slice(head, 0, static_cast<int>(blank)), L" \u3000").empty())
        return static_cast<int>(blank) + 1;
    return std::max(fits, next_grapheme(line).units);
}

// Whether reflow would go on from this text into the next line: not from an empty line, nor from one that ends a
// paragraph.
bool paragraph_goes_on(std::wstring_view text) {
    const std::wstring_view kept = trim_end(text, L" \u3000");
    return !kept.empty() && reflow_rules().paragraphEndChars.find(kept.back()) == std::wstring::npos;
}

// Text that the command pushed past the field's edge is carried into the line below, joined to it as reflow joins
// lines, and so on down while lines overflow; before an empty line or a paragraph's end, and after the last line, it
// takes a line of its own. Nothing is cut off, and the cursor keeps to its character.
void wrap_to_field(Document& scratch, int width, LineNo& cursorLineNo, int& cursorIndex) {
    for (LineNo lineNo = 0; lineNo < scratch.totalLines; ++lineNo) {
        const std::wstring line(line_text(scratch, lineNo));
        if (display_width(line) <= width)
            continue;
        const int cut = wrap_index(line, width);
        const std::wstring tail(slice(line, cut));
        replace_line_at(scratch, lineNo, trim_end(slice(line, 0, cut), L" \u3000"));
        const bool carried = lineNo + 1 < scratch.totalLines && paragraph_goes_on(tail) &&
                             paragraph_goes_on(line_text(scratch, lineNo + 1));
        if (carried) {
            const std::wstring next(line_text(scratch, lineNo + 1));
            const std::wstring_view tailText = trim_end(tail);
            const std::wstring_view parts[] = {tailText, next};
            const std::wstring joined = join_paragraph_lines(parts);
            const int nextStart = length_of(joined) - length_of(trim_start(next));
            replace_line_at(scratch, lineNo + 1, joined);
            if (cursorLineNo == lineNo + 1)
                cursorIndex = nextStart + std::max(cursorIndex - (length_of(next) - length_of(trim_start(next))), 0);
        } else {
            insert_line_at(scratch, lineNo + 1, tail);
        }
        if (cursorLineNo == lineNo && cursorIndex >= cut) {
            ++cursorLineNo;
            cursorIndex = std::min(cursorIndex - cut, carried ? length_of(trim_end(tail)) : length_of(tail));
        } else if (cursorLineNo > lineNo && !carried) {
            ++cursorLineNo;
        }
    }
}

void drop_empty_lines_below(Document& scratch, LineNo lineNo) {
    while (scratch.totalLines > std::max<LineNo>(lineNo + 1, 1) && line_text(scratch, scratch.totalLines - 1).empty())
        delete_lines(scratch, scratch.totalLines - 1, 1);
}

// The lines come in below the field's last one, and every field that reaches down to there grows with it.
void grow_field(Document& owner, LineNo count) {
    const LineNo bottomLineNo = gJob.field.bottom_line;
    grow_table_below(owner, bottomLineNo, count);
    for (FormField& field : gFormFields) {
        if (field.top_line > bottomLineNo)
            field.top_line += count;
        if (field.bottom_line >= bottomLineNo)
            field.bottom_line += count;
    }
    gJob.field.bottom_line += count;
    if (gCurrentField >= 0 && gCurrentField < std::ssize(gFormFields))
        gCurrentFieldBox = gFormFields[gCurrentField];
}

void restore_settings() {
    gMarginsOn = gJob.marginsOn;
    gLeftMargin = gJob.leftMargin;
    gParaMargin = gJob.paraMargin;
    gRightMargin = gJob.rightMargin;
    gVerticalTyping = gJob.verticalTyping;
}

// Moves that met the scratch copy's edges are no errors to the user, who is inside a table.
void forget_edge_errors() {
    constexpr std::wstring_view kEdgeErrors[] = {L"Cursor/EndOfFile", L"Cursor/BeginOfFile", L"Cursor/BeginOfLine"};
    if (std::ranges::find(kEdgeErrors, gErrorKey) != std::end(kEdgeErrors))
        gErrorKey = {};
}

// A character mark counts its ends in the owner's lines, which hold the borders and the cells to the left; the scratch
// copy's lines begin at the field. What the mark holds beyond the field is left out.
void move_characters_into(Mark& mark, Document& owner, const FormField& field, Document& scratch) {
    const auto field_index = [&](LineNo lineNo, int index) {
        return index - index_at_column(line_text(owner, lineNo), field.left_column);
    };
    const std::wstring_view lastLine = line_text(owner, mark.lastLineNo);
    const bool endsBeyond = mark.lastLineNo > field.bottom_line ||
                            column_of_index_padded(lastLine, std::max(mark.lastIndex, 0)) > field.right_column;
    mark.firstIndex = std::max(field_index(mark.firstLineNo, mark.firstIndex), 0);
    mark.firstLineNo -= field.top_line;
    mark.lastLineNo = std::min(mark.lastLineNo, field.bottom_line) - field.top_line;
    mark.lastLineNo = std::min(mark.lastLineNo, scratch.totalLines - 1);
    const int lastUnits = length_of(line_text(scratch, mark.lastLineNo));
    if (endsBeyond)
        mark.lastIndex = lastUnits - 1;
    else if (mark.lastIndex >= 0)
        mark.lastIndex = std::min(field_index(gJob.savedMark.lastLineNo, mark.lastIndex), lastUnits - 1);
    mark.firstColumn = column_of_index_padded(line_text(scratch, mark.firstLineNo), mark.firstIndex);
    mark.lastColumn =
        mark.lastIndex < 0 ? -1 : column_of_index_padded(line_text(scratch, mark.lastLineNo), mark.lastIndex + 1) - 1;
}

// A character mark elsewhere comes in as the text that it holds, and within a field only the field's share of each
// line.
void copy_characters_in(Mark& mark, Document& owner, Document& copy) {
    const Mark source = gJob.savedMark;
    const int holding = find_field_at(source.firstColumn, source.firstLineNo);
    const std::optional<FormField> within = holding >= 0 ? std::optional(gFormFields[holding]) : std::nullopt;
    for (LineNo lineNo = source.firstLineNo; lineNo <= source.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(owner, lineNo);
        const int offset = within ? index_at_column(line, within->left_column) : 0;
        std::wstring_view part = line;
        if (within)
            part = within->covers_line(lineNo) ? trim_end(field_part(line, *within), L" \u3000") : L"";
        const int first = lineNo == source.firstLineNo ? std::max(source.firstIndex - offset, 0) : 0;
        const int end = lineNo == source.lastLineNo ? source.lastIndex + 1 - offset : length_of(part);
        append_line(copy, slice(part, first, std::clamp(end, first, length_of(part))));
    }
    mark.type = MarkType::Character;
    mark.firstLineNo = 0;
    mark.lastLineNo = copy.totalLines - 1;
    mark.firstIndex = mark.firstColumn = 0;
    const std::wstring_view last = line_text(copy, mark.lastLineNo);
    mark.lastIndex = length_of(last) - 1;
    mark.lastColumn = display_width(last) - 1;
}

void end_field_job() {
    Document& scratch = *gJob.scratch;
    Document& owner = *gJob.owner;
    LineNo cursorLineNo = std::min(scratch.currentLineNo, scratch.totalLines - 1);
    int cursorIndex = scratch.charIndex;
    const int width = gJob.field.width();
    wrap_to_field(scratch, width, cursorLineNo, cursorIndex);
    drop_empty_lines_below(scratch, cursorLineNo);
    const int cursorColumn = column_of_index_padded(line_text(scratch, cursorLineNo), cursorIndex);

    gFieldJobActive = false;
    make_current(owner);
    restore_settings();
    const LineNo needed = scratch.totalLines - gJob.field.height();
    const bool refused = needed > 0 && gFieldsFromFile;
    if (refused) {
        // A table file's layout is fixed: rather than lose what does not fit, the command changes nothing.
        gErrorKey = L"Form/FieldFull";
    } else {
        if (needed > 0)
            grow_field(owner, needed);
        for (LineNo offset = 0; offset < gJob.field.height(); ++offset)
            set_field_line(owner, gJob.field, gJob.field.top_line + offset,
                           offset < scratch.totalLines ? line_text(scratch, offset) : std::wstring_view());
    }
    note_form_current();
    if (gJob.markState != MarkState::None)
        *gCurrentMark = gJob.savedMark;
    gJob.copy.reset();
    gJob.scratch.reset();
    gJob.markState = MarkState::None;

    if (refused) {
        cursor_to_line(gJob.startLineNo);
        cursor_to_column(gJob.startColumn);
    } else {
        cursor_to_line(gJob.field.top_line + std::min(cursorLineNo, gJob.field.height() - 1));
        cursor_to_column(gJob.field.left_column + cursorColumn);
    }
    forget_edge_errors();
}

} // namespace

FieldJob::FieldJob() : began_(false) {
    if (!in_form_mode())
        return;
    form_fits_text();
    began_ = in_form_mode() && !gFormFields.empty();
    if (began_)
        begin_field_job();
}

FieldJob::~FieldJob() {
    if (began_)
        end_field_job();
}

void mark_into_field_job() {
    if (!gFieldJobActive || gJob.markState != MarkState::None || !gCurrentMark->is_in(gJob.owner))
        return;
    Mark& mark = *gCurrentMark;
    gJob.savedMark = mark;
    gJob.markState = MarkState::MovedIn;
    Document& scratch = *gJob.scratch;
    const FormField& field = gJob.field;
    if (mark.isField) {
        mark.type = MarkType::Line;
        mark.isField = false;
    }
    mark.document = &scratch;
    if (find_field_at(mark.firstColumn, mark.firstLineNo) == gCurrentField &&
        field.holds(mark.firstColumn, mark.firstLineNo)) {
        if (mark.type == MarkType::Character)
            return move_characters_into(mark, *gJob.owner, field, scratch);
        mark.firstLineNo -= field.top_line;
        mark.lastLineNo -= field.top_line;
        if (mark.type == MarkType::Block) {
            mark.firstColumn -= field.left_column;
            mark.lastColumn -= field.left_column;
        }
        return;
    }
    // A mark elsewhere in the form is copied in for the while.
    gJob.markState = MarkState::CopiedIn;
    gJob.copy = std::make_unique<Document>();
    Document& copy = *gJob.copy;
    copy.fileName = L".FormJob";
    mark.document = &copy;
    if (mark.type == MarkType::Character)
        return copy_characters_in(mark, *gJob.owner, copy);
    for (LineNo lineNo = gJob.savedMark.firstLineNo; lineNo <= gJob.savedMark.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(*gJob.owner, lineNo);
        const int first = index_at_column(line, gJob.savedMark.firstColumn);
        const int last = last_index_at_column(line, gJob.savedMark.lastColumn);
        append_line(copy, slice(line, first, last + 1));
    }
    mark.type = MarkType::Block;
    mark.firstLineNo = 0;
    mark.lastLineNo = copy.totalLines - 1;
    mark.firstColumn = 0;
    mark.lastColumn = gJob.savedMark.lastColumn - gJob.savedMark.firstColumn;
}

namespace {

// The column of the mark's last position. For a selection that ends with a line break, a column in no field.
int last_column_of(const Mark& mark) {
    return mark.type == MarkType::Character && mark.lastIndex < 0 ? -1 : mark.lastColumn;
}

// The table's borders lie one line above its first field and one below its last.
bool reaches_table(const Mark& mark) {
    const LineNo top = std::ranges::min(gFormFields, {}, &FormField::top_line).top_line;
    const LineNo bottom = std::ranges::max(gFormFields, {}, &FormField::bottom_line).bottom_line;
    return mark.lastLineNo >= top - 1 && mark.firstLineNo <= bottom + 1;
}

// The field that holds both ends of the mark, or -1.
int field_of_mark(const Mark& mark) {
    const int first = find_field_at(mark.firstColumn, mark.firstLineNo);
    return first == find_field_at(last_column_of(mark), mark.lastLineNo) ? first : -1;
}

// A field mark covers its field's columns already, and the commands keep to them.
bool marks_in_form(const Mark& mark) {
    return in_form_mode() && mark.is_in(gCurrentDocument) && mark.type != MarkType::Line && !mark.isField;
}

} // namespace

MarkField make_mark_field_current() {
    const Mark& mark = *gCurrentMark;
    if (!marks_in_form(mark))
        return MarkField::None;
    form_fits_text();
    if (!in_form_mode() || gFormFields.empty())
        return MarkField::None;
    if (const int field = field_of_mark(mark); field >= 0) {
        goto_field(field);
        return MarkField::Current;
    }
    if (mark.type != MarkType::Character || !reaches_table(mark))
        return MarkField::None;
    gErrorKey = L"Form/MarkAcrossFields";
    return MarkField::Refused;
}

bool mark_within_current_field() {
    return marks_in_form(*gCurrentMark) && form_fits_text() && gCurrentField >= 0 &&
           field_of_mark(*gCurrentMark) == gCurrentField;
}
