#include "edit/clipboard/paste.h"

#include "StdLib/scope.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/blocks/line_batch.h"
#include "edit/blocks/marked_text.h"
#include "edit/clipboard/pasted_lines.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_job.h"
#include "edit/marks/mark.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/typing.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/options/option.h"

#include <algorithm>

int gMaxPasteLen = -8192;
bool gPasteWrap = false;

namespace {

using Lines = std::vector<std::wstring>;

constexpr int kNarrowestPaste = 2; // room for one wide character

bool gPasteQuery = false;

int paste_width() {
    const int columns = gMaxPasteLen >= 0 ? gMaxPasteLen : gMarginsOn ? gRightMargin + 1 : -gMaxPasteLen;
    return std::max(columns, kNarrowestPaste);
}

// A line of a table is never too wide: breaking it would tear the table apart.
bool is_too_wide(const std::wstring& line) {
    return is_wider_than(line, paste_width()) && !line_has_box_joint(line);
}

Lines lines_of(const ClipText& clip) {
    // Text that is only moving within the editor must not lose its tabs.
    const bool keepsTabs = gTabExpand == TabExpand::Off && clip.source == ClipSource::ThisProcess;
    const bool isBlock = clip.type == MarkType::Block;
    Lines lines;
    for (const std::wstring_view line : split_at_line_breaks(clip.text)) {
        const bool atCursor = isBlock || (lines.empty() && clip.type == MarkType::Character);
        lines.push_back(keepsTabs ? std::wstring(line) : without_tabs(line, atCursor ? gCurrentDocument->column : 0));
        if (lines.size() > 1 && !isBlock)
            widen_leading_ideographic_spaces(lines.back());
    }
    return lines;
}

// Takes the cursor down, and its row with it.
void move_cursor_to(LineNo fromLineNo, TextPoint place) {
    select_line(place.lineNo);
    settle_cursor_after_move(place.lineNo - fromLineNo);
    cursor_to_index(place.index);
}

void paste_whole_lines(Lines lines) {
    Document& document = *gCurrentDocument;
    const LineNo firstLineNo = document.currentLineNo;
    const bool endsInBreak = lines.back().empty();
    if (endsInBreak)
        lines.pop_back();
    const LineNo belowNo = firstLineNo + insert_lines(document, firstLineNo, lines);
    shift_marks_for_insertion(document, firstLineNo, belowNo - firstLineNo);
    const TextPoint lastEnd{belowNo - 1, length_of(line_text(document, belowNo - 1))};
    move_cursor_to(firstLineNo, endsInBreak ? TextPoint{belowNo, 0} : lastEnd);
}

// Returns where the last row ends.
TextPoint place_rows(LineBatch& target, const Lines& rows) {
    TextPoint end{gCurrentDocument->currentLineNo - 1, 0};
    for (const std::wstring& row : rows) {
        std::wstring& line = target.line(++end.lineNo);
        const int index = index_at_column(line, gCurrentDocument->column);
        replace_span(line, {index, index}, row);
        end.index = index + length_of(row);
    }
    return end;
}

bool paste_block(const Lines& rows) {
    LineBatch target(*gCurrentDocument);
    const TextPoint end = place_rows(target, rows);
    if (!target.commit())
        return false;
    move_cursor_to(gCurrentDocument->currentLineNo, end);
    return true;
}

// Unasked, only a text with a whole line that is too wide is broken, so that a few words never rearrange a line.
std::optional<WrapAt> choose_wrapping(const Lines& lines) {
    if (gPasteWrap) {
        const bool agreed = std::ranges::any_of(lines, is_too_wide) &&
                            message_box(get_message_text(L"Clipboard/LineTooLong"), MB_YESNO) == IDYES;
        return agreed ? std::optional(WrapAt::Width) : std::nullopt;
    }
    // Within the margins the pasted paragraphs are reflowed afterwards (reflow_overflowing_lines) instead.
    if (gMarginsOn)
        return std::nullopt;
    const int ends = 1;
    const bool overflows =
        std::ssize(lines) > 2 * ends && std::any_of(lines.begin() + ends, lines.end() - ends, is_too_wide);
    return overflows ? std::optional(WrapAt::WordBreak) : std::nullopt;
}

Lines wrapped(const Lines& lines, WrapAt at, int headUnits) {
    Lines pieces;
    for (const std::wstring& line : lines) {
        if (is_too_wide(line))
            append_wrapped(pieces, line, paste_width(), at, pieces.empty() ? headUnits : 0);
        else
            pieces.push_back(line);
    }
    return pieces;
}

// Each pasted line wider than the paste allows is reflowed into the margins, as `reflow` on that marked line would. The
// lines below the paste stay as they are counted from the end; the cursor goes back to where the paste began.
void reflow_overflowing_lines(const TextPoint& start, LineNo lastLineNo) {
    Document& document = *gCurrentDocument;
    const LineNo linesBelow = document.totalLines - 1 - lastLineNo;
    for (LineNo lineNo = start.lineNo; lineNo < document.totalLines - linesBelow; ++lineNo) {
        if (!is_too_wide(std::wstring(line_text(document, lineNo))))
            continue;
        select_line(lineNo);
        push_mark();
        const ScopeExit popMark([] { pop_mark(); });
        mark_line();
        reflow_paragraph(ReflowMode::Command);
        if (error_pending())
            break;
    }
    move_cursor_to(start.lineNo, start);
}

// A break at the very end of the text opens no empty line.
void drop_empty_cursor_line() {
    Document& document = *gCurrentDocument;
    const LineNo lineNo = document.currentLineNo;
    delete_current_line(document);
    shift_marks_for_deletion(document, lineNo, 1);
    if (document.currentLineNo < lineNo)
        move_cursor_to(lineNo, {document.currentLineNo, last_non_blank(gLineBuf) + 1});
}

// A whole line between two breaks may be of any length: the document cuts it as it does a line of a file.
bool characters_fit(const Lines& lines, std::size_t headUnits, std::size_t tailUnits) {
    if (lines.size() == 1)
        return require_line_room(headUnits + lines.front().size() + tailUnits);
    return require_line_room(headUnits + lines.front().size()) && require_line_room(lines.back().size() + tailUnits);
}

bool paste_characters(Lines lines) {
    Document& document = *gCurrentDocument;
    const TextPoint start{document.currentLineNo, current_edit_target().index};
    const std::wstring tail(slice(gLineBuf, start.index));
    const bool leavesEmptyLine = lines.size() > 1 && lines.back().empty() && tail.empty();
    lines.front().insert(0, text_in_span(gLineBuf, {0, start.index}));
    if (const auto at = choose_wrapping(lines))
        lines = wrapped(lines, *at, start.index);
    if (!characters_fit(lines, 0, tail.size()))
        return false;

    const int endIndex = length_of(lines.back());
    lines.back() += tail;
    const LineNo added = insert_lines(document, start.lineNo + 1, std::span(lines).subspan(1));
    replace_line_at(document, start.lineNo, lines.front());
    const TextPoint end{start.lineNo + added, endIndex};
    keep_marks_on_text(document, Replacement::insertion(start, end));
    move_cursor_to(start.lineNo, end);
    if (leavesEmptyLine)
        drop_empty_cursor_line();
    // A user who was asked has decided: a No keeps the lines as they came.
    if (gMarginsOn && !gPasteWrap && std::ranges::any_of(lines, is_too_wide))
        reflow_overflowing_lines(start, end.lineNo);
    return true;
}

// Where typing has rules of its own: in the command line, in a field, and for a few words that are to flow.
bool is_typed(const ClipText& clip, const Lines& lines) {
    const bool flows = gMarginsOn || gScreenReflow != 0 || gVerticalTyping;
    return gCurrentDocument->inCommandLine || gCurrentDocument->formMode ||
           (flows && !gPasteWrap && clip.type == MarkType::Character && lines.size() == 1);
}

bool type_lines(const Lines& lines) {
    for (const std::wstring& line : lines) {
        if (&line != &lines.front() && !gCurrentDocument->inCommandLine) {
            split_line();
            cursor_to_column(0);
            run_entry_macro();
        }
        type_string_in_mode(line, TypingMode::Insert);
        if (error_pending())
            return false;
    }
    return true;
}

// Text goes into a line that the screen wraps as into the one line that it is, and whole lines go above all of it, so
// that the rows after the cursor stay with their line; the rows are made again after the paste.
void unwrap_cursor_line() {
    Document& document = *gCurrentDocument;
    if (gScreenReflow != 0 && (document.currentLine->flags & (kSoftRow | kSoftHead)))
        unwrap_line_at(document, document.currentLineNo);
}

void cmd_paste_conv_clipboard() {
    call_command(L"paste_conv");
}

void set_max_paste_len(const OptionValue& value) {
    gMaxPasteLen = std::clamp(to_int(value.text), -kMaxLineUnits * 2, kMaxLineUnits * 2);
}

constexpr CommandEntry kPasteCommands[] = {
    {L"paste clipboard", paste_from_clipboard, kChangesDocument},
    {L"paste_conv clipboard", cmd_paste_conv_clipboard, kChangesDocument},
};
const Registration kCommandsRegistered(kPasteCommands);

constexpr OptionAction kPasteOptions[] = {{L"MAXPASTELEN", set_max_paste_len}, {L"PASTEQUERY", &gPasteQuery}};
const Registration kOptionsRegistered(kPasteOptions);

} // namespace

bool paste_text(const ClipText& clip) {
    if (clip.text.empty())
        return true;
    if (refuse_if_read_only())
        return false;
    const FieldJob job;
    Lines lines = lines_of(clip);
    if (is_typed(clip, lines))
        return type_lines(lines);
    if (clip.type == MarkType::Block)
        return paste_block(lines);
    unwrap_cursor_line();
    if (clip.type == MarkType::Character)
        return paste_characters(std::move(lines));
    paste_whole_lines(std::move(lines));
    return true;
}

bool can_paste_text(const ClipText& clip) {
    const Lines lines = lines_of(clip);
    if (clip.type == MarkType::Block) {
        LineBatch target(*gCurrentDocument);
        place_rows(target, lines);
        return target.can_commit();
    }
    const int index = gCurrentDocument->charIndex;
    return require_writable(*gCurrentDocument) &&
           (clip.type == MarkType::Line || characters_fit(lines, index, slice(gLineBuf, index).size()));
}

void paste_from_clipboard() {
    const std::optional<ClipText> clip = read_clipboard();
    if (!clip) {
        gErrorKey = L"Clipboard/Busy";
        return;
    }
    if (gCurrentKey == kKeyCtrlV || gCurrentKey == kKeyCtrlK)
        gPasteWrap = gPasteQuery && clip->source == ClipSource::WebPage;
    if (paste_text(*clip))
        rewrap_visible_lines(*gCurrentDocument);
    gDragAnchor.reset();
    gJustDragMarked = false;
}
