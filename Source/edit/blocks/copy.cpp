// `copy mark`, `move mark`, `overlay block`, `xmove mark` and `interchange mark`.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/blocks/blocks.h"
#include "edit/blocks/line_batch.h"
#include "edit/blocks/marked_text.h"
#include "edit/clipboard/clipboard.h"
#include "edit/clipboard/paste.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_edit.h"
#include "edit/forms/field_job.h"
#include "edit/forms/form.h"
#include "edit/typing/typing.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxUnitsToCommandLine = 256;

bool refuse(MessageKey reason) {
    gErrorKey = reason;
    return false;
}

bool refuse_conflict() {
    return refuse(L"Mark/Conflict");
}

bool refuse_cursor_in_mark() {
    return refuse(L"Cursor/CanNotInMark");
}

// Where a line of the mark goes when its first line goes to the cursor's.
LineNo target_line_no(const Mark& mark, LineNo lineNo) {
    return gCurrentDocument->currentLineNo + lineNo - mark.firstLineNo;
}

bool type_mark_into_command_line(TypingMode mode) {
    const Mark& mark = *gCurrentMark;
    if (mark.line_count() > 1)
        return false;
    const std::wstring piece = marked_piece(mark, mark.firstLineNo);
    type_string_in_mode(truncated(piece, kMaxUnitsToCommandLine), mode);
    return !error_pending() && length_of(piece) <= kMaxUnitsToCommandLine;
}

void place_block(LineBatch& target, const Mark& mark, BlockPlacing placing) {
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        std::wstring& line = target.line(target_line_no(mark, lineNo));
        const int index = index_at_column(line, gCurrentDocument->column);
        if (placing == BlockPlacing::Insert)
            replace_span(line, {index, index}, marked_piece(mark, lineNo));
        else
            replace_column_range(line, index, marked_piece(mark, lineNo));
    }
}

bool copy_block_mark() {
    if (gCurrentMark->isField && !gCurrentDocument->inCommandLine)
        return copy_marked_lines();
    if (block_target_overlaps_mark(BlockTransfer::Copy))
        return refuse_conflict();
    return copy_or_overlay_block(BlockPlacing::Insert);
}

// The cursor stays before the copy.
bool copy_marked_characters() {
    if (cursor_in_mark())
        return refuse_cursor_in_mark();
    const ClipText text = clip_text_of_mark();
    // The copy does not depend on the clipboard, so a busy one is no failure.
    std::ignore = write_clipboard(text);
    const SavedCursor before = save_cursor();
    const bool pasted = paste_text(text);
    restore_cursor(before);
    return pasted;
}

// The cursor ends behind the moved text.
void move_by_cut_and_paste() {
    const ClipText text = clip_text_of_mark();
    const bool isOnMarksLine = gCurrentDocument->currentLineNo == gCurrentMark->firstLineNo;
    if (!isOnMarksLine && !can_paste_text(text))
        return;
    std::ignore = write_clipboard(text);
    cmd_delete_mark();
    paste_text(text);
}

bool move_conflicts(const Mark& mark) {
    return mark.type == MarkType::Block ? block_target_overlaps_mark(BlockTransfer::Move) : cursor_in_mark();
}

void copy_then_delete() {
    if (!copy_mark_body())
        return;
    const MessageKey earlierInfo = gInfoKey;
    cmd_delete_mark();
    if (gInfoKey != earlierInfo)
        gInfoKey = L"Mark/DeleteHalhChar";
}

void cmd_copy_mark() {
    copy_mark_body();
}

void cmd_move_mark() {
    if (!require_writable_mark())
        return;
    const Mark& mark = *gCurrentMark;
    const Document& document = *gCurrentDocument;
    if (move_conflicts(mark)) {
        refuse_conflict();
        return;
    }
    if (document.inCommandLine || mark.type == MarkType::Line || mark.document != &document)
        return copy_then_delete();
    const bool isOneLine = mark.line_count() == 1;
    const bool isAbove = document.currentLineNo < mark.firstLineNo;
    const bool isLeft =
        document.currentLineNo == mark.firstLineNo &&
        (mark.type == MarkType::Block ? document.column < mark.firstColumn : document.charIndex < mark.firstIndex);
    if (isLeft && !isOneLine)
        call_command(L"move_mark_left");
    else if (isLeft || (isAbove && (isOneLine || mark.type == MarkType::Character)))
        move_by_cut_and_paste();
    else
        copy_then_delete();
}

void cmd_overlay_block() {
    if (overlay_block_body() == OverlayResult::Overlaps)
        refuse_conflict();
}

// The source is blanked first, so that the copy wins where the two overlap. In a table, both are in one cell.
bool move_block_over_itself() {
    const FieldJob job;
    if (job)
        mark_into_field_job();
    const Mark& mark = *gCurrentMark;
    LineBatch lines(*mark.document);
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        std::wstring& line = lines.line(lineNo);
        const Span span = marked_span(mark, lineNo, line);
        replace_span(line, span, std::wstring(display_width(text_in_span(line, span)), L' '));
    }
    place_block(lines, mark, BlockPlacing::Overlay);
    return lines.commit();
}

void cmd_xmove_mark() {
    if (*gCurrentMark && !require_writable_mark())
        return;
    const OverlayResult result = overlay_block_body();
    if (result == OverlayResult::Done)
        fill_mark_body(L" ");
    else if (result == OverlayResult::Refused || !move_block_over_itself())
        return;
    drop_current_mark();
}

// The two may be one line. False when the pieces then overlap.
bool exchange_spans(std::wstring& line, Span span, std::wstring& otherLine, Span otherSpan) {
    if (span.first < otherSpan.first)
        return exchange_spans(otherLine, otherSpan, line, span);
    if (&line == &otherLine && otherSpan.end > span.first)
        return false;
    const std::wstring piece = text_in_span(line, span);
    replace_span(line, span, text_in_span(otherLine, otherSpan));
    replace_span(otherLine, otherSpan, piece);
    return true;
}

bool exchange_with_target(const Mark& mark, LineNo lineNo, std::wstring& source, std::wstring& target) {
    if (mark.type == MarkType::Line) {
        source.swap(target);
        return true;
    }
    const Span span = marked_span(mark, lineNo, source);
    const int column = gCurrentDocument->column;
    const int columns = display_width(text_in_span(source, span));
    return columns == 0 || exchange_spans(source, span, target, span_of_columns(target, column, column + columns - 1));
}

// The box glyphs of a line, each with the column that it stands at.
std::vector<std::pair<int, wchar_t>> box_glyphs_of(std::wstring_view line) {
    std::vector<std::pair<int, wchar_t>> glyphs;
    int column = 0;
    for (const wchar_t unit : line) {
        if (is_box_char(unit))
            glyphs.emplace_back(column, unit);
        column += display_width({&unit, 1});
    }
    return glyphs;
}

bool interchange_block_body() {
    const Mark& mark = *gCurrentMark;
    LineBatch targets(*gCurrentDocument);
    LineBatch otherDocument(*mark.document);
    LineBatch& sources = mark.document == gCurrentDocument ? targets : otherDocument;
    // The lines as they were, by the batch's own text of each.
    std::map<const std::wstring*, std::wstring> before;
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        std::wstring& source = sources.line(lineNo);
        std::wstring& target = targets.line(target_line_no(mark, lineNo));
        before.try_emplace(&source, source);
        before.try_emplace(&target, target);
        if (!exchange_with_target(mark, lineNo, source, target))
            return refuse_conflict();
    }
    // In a form, pieces that are not both within cells would carry a border away or shift it.
    if (in_form_mode())
        for (const auto& [line, text] : before)
            if (box_glyphs_of(*line) != box_glyphs_of(text))
                return refuse(L"Form/ExchangeMovesBorder");
    return otherDocument.can_commit() && targets.commit() && otherDocument.commit();
}

void cmd_interchange_mark() {
    if (!require_writable_mark())
        return;
    // Within a table cell the exchange keeps to the cell. A mark elsewhere is exchanged as the text stands.
    std::optional<FieldJob> job;
    if (mark_within_current_field()) {
        job.emplace();
        mark_into_field_job();
    }
    if (cursor_in_mark())
        refuse_cursor_in_mark();
    else
        interchange_block_body();
}

constexpr CommandEntry kCopyCommands[] = {
    {L"copy mark", cmd_copy_mark, kChangesDocument},
    {L"move mark", cmd_move_mark, kChangesDocument},
    {L"xmove mark", cmd_xmove_mark, kChangesDocument},
    {L"overlay block", cmd_overlay_block, kChangesDocument},
    {L"interchange mark", cmd_interchange_mark, kChangesDocument},
};
const Registration kCommandsRegistered(kCopyCommands);

} // namespace

bool copy_mark_body() {
    if (!require_mark())
        return false;
    if (gCurrentDocument->inCommandLine && gCurrentMark->line_count() == 1)
        return type_mark_into_command_line(TypingMode::Insert);
    // Before the job takes the field's width: a field's own block needs its width, another block room from the
    // cursor on, and lines their widest.
    if (gCurrentMark->type == MarkType::Block)
        widen_field_prompt(gCurrentMark->isField ? WidenNeed::Block : WidenNeed::BlockAtCursor);
    else if (gCurrentMark->type == MarkType::Line)
        widen_field_prompt(WidenNeed::WholeLines);
    const bool isFieldMark = gCurrentMark->isField;
    const FieldJob job;
    if (job)
        mark_into_field_job();
    // A field's lines go below the cursor's line of this field, whole.
    if (job && isFieldMark)
        return copy_marked_lines();
    if (gCurrentMark->type == MarkType::Block)
        return copy_block_mark();
    if (gCurrentMark->type == MarkType::Character)
        return copy_marked_characters();
    return copy_marked_lines();
}

bool copy_marked_lines() {
    const Mark& mark = *gCurrentMark;
    Document& document = *gCurrentDocument;
    const LineNo firstNew = document.currentLineNo + 1;
    if (mark.document == &document && firstNew > mark.firstLineNo && firstNew <= mark.lastLineNo)
        return refuse_conflict();
    if (!require_writable(document))
        return false;
    // Read beforehand: inserting renumbers the source, and going to and fro between the two would be slow.
    std::vector<std::wstring> copies;
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        const std::wstring piece = marked_piece(mark, lineNo);
        copies.emplace_back(mark.type == MarkType::Block ? trim_end(piece) : piece);
    }
    shift_marks_for_insertion(document, firstNew, insert_lines(document, firstNew, copies));
    return true;
}

bool copy_or_overlay_block(BlockPlacing placing) {
    const bool inserts = placing == BlockPlacing::Insert;
    if (gCurrentDocument->inCommandLine)
        return type_mark_into_command_line(inserts ? TypingMode::Insert : TypingMode::Replace);
    LineBatch target(*gCurrentDocument);
    place_block(target, *gCurrentMark, placing);
    if (!target.commit())
        return false;
    if (inserts && gCurrentMark->document == gCurrentDocument && !gCurrentDocument->formMode)
        shift_marks_for_lines(0);
    return true;
}

OverlayResult overlay_block_body() {
    const Mark& mark = *gCurrentMark;
    if (mark.type != MarkType::Block && (mark.type != MarkType::Character || mark.line_count() > 1)) {
        gErrorKey = L"Mark/RequireBlock";
        return OverlayResult::Refused;
    }
    if (block_target_overlaps_mark(BlockTransfer::Overlay))
        return OverlayResult::Overlaps;
    const FieldJob job;
    if (job)
        mark_into_field_job();
    return copy_or_overlay_block(BlockPlacing::Overlay) ? OverlayResult::Done : OverlayResult::Refused;
}
