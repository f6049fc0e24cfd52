#include "edit/typing/line_editing.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/forms/field_job.h"
#include "edit/marks/mark.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/undo/undo.h"
#include "macro/keys/dispatch.h"
#include "macro/services.h"
#include "screen/cells/grid.h"
#include "screen/paint/color_rules.h"

#include <algorithm>
#include <climits>

namespace {

// The line deleted last.
std::wstring gKeptLine;

bool fits_line(std::wstring_view text) {
    if (length_of(text) > kMaxLineUnits)
        gErrorKey = L"Edit/LineTooLong";
    return length_of(text) <= kMaxLineUnits;
}

bool on_last_line() {
    return gCurrentDocument->currentLineNo == last_line_no(*gCurrentDocument);
}

void move_current_line(LineNo count) {
    move_lines(*gCurrentDocument, count);
    settle_cursor_after_move(count);
}

void add_line_below(std::wstring_view text) {
    insert_line_after(*gCurrentDocument, text);
    shift_marks_for_lines(1);
    move_current_line(1);
}

void remove_line_keeping_text(LineNo lineNo) {
    Document& document = *gCurrentDocument;
    shift_marks_for_deletion(document, lineNo, 1);
    gKeptLine = line_text(document, lineNo);
    delete_lines(document, lineNo, 1);
    if (lineNo + 1 <= document.nonReflowLine)
        --document.nonReflowLine;
}

// Splitting

int indent_after_split() {
    const int indent = gCurrentDocument->currentLine->indent;
    if (!gMarginsOn)
        return indent;
    const auto [left, first] = line_margins(*gCurrentDocument, gCurrentDocument->currentLineNo);
    const bool byEnter = gCurrentKey == kKeyEnter || gCurrentKey == kKeyPadEnter;
    if (byEnter && (indent >= first || gLineBuf.empty()))
        return first;
    return indent == first && indent < gCurrentDocument->charIndex ? left : std::min(left, indent);
}

// Joining

// Two Latin words need one; a number that was broken across the lines does not.
bool needs_blank_between(wchar_t last, wchar_t first) {
    constexpr std::wstring_view kNumberSigns = L"-,.$";
    const auto is_printable = [](wchar_t unit) { return unit >= L'!' && unit <= L'~'; };
    const auto is_in_number = [&](wchar_t unit) { return is_digit(unit) || contains(kNumberSigns, unit); };
    if (!is_printable(last) || !is_printable(first) || (last == L'-' && first == L'$'))
        return false;
    return !is_in_number(last) || !is_in_number(first) || (!is_digit(last) && !is_digit(first));
}

// The line without its trailing blanks, but reaching as far as the cursor.
std::wstring text_up_to_joint() {
    std::wstring text(trim_end(gLineBuf));
    text.resize(std::max(length_of(text), gCurrentDocument->charIndex), L' ');
    return text;
}

void join_within_margin() {
    Document& document = *gCurrentDocument;
    const std::wstring head = text_up_to_joint();
    const int room = gRightMargin - display_width(head) + 1;
    if (room <= 0)
        return;
    const std::wstring next(line_text(document, document.currentLineNo + 1));
    const int indent = leading_blanks(next);
    const int cut = index_at_column(next, indent + room);
    if (cut >= length_of(next))
        join_with_next_line();
    else if (cut > indent && set_cursor_line_text(concat(head, slice(next, indent, cut))))
        replace_line_at(document, document.currentLineNo + 1, concat(slice(next, 0, indent), slice(next, cut)));
}

void cmd_undelete_line() {
    const TextEdit edit;
    if (!edit)
        return;
    const FieldJob job;
    insert_line_before(*gCurrentDocument, gKeptLine);
    shift_marks_for_insertion(*gCurrentDocument, gCurrentDocument->currentLineNo, 1);
    settle_cursor();
}

constexpr CommandEntry kLineCommands[] = {
    {L"insert line", cmd_insert_line, kChangesDocument},
    {L"undelete line", cmd_undelete_line, kChangesDocument},
    {L"split", split_line, kChangesDocument},
    {L"join", cmd_join, kChangesDocument},
};
const Registration kCommandsRegistered(kLineCommands);

int var_NonReflowLine() {
    return gCurrentDocument ? gCurrentDocument->nonReflowLine : 0;
}

void set_NonReflowLine(std::int64_t lineNumber) {
    if (gCurrentDocument)
        gCurrentDocument->nonReflowLine = static_cast<int>(std::clamp<std::int64_t>(lineNumber, INT_MIN, INT_MAX));
}

constexpr SysVarEntry kLineVariables[] = {
    {.name = L"NonReflowLine", .source = var_NonReflowLine, .assign = set_NonReflowLine},
};
const Registration kVariablesRegistered(kLineVariables);

} // namespace

TextEdit::TextEdit()
    : document_(gCurrentDocument), wasInCommandLine_(std::exchange(document_->inCommandLine, false)),
      allowed_(!refuse_if_read_only()) {}

TextEdit::~TextEdit() {
    if (wasInCommandLine_ && is_open(document_))
        document_->inCommandLine = true;
}

bool set_cursor_line_text(std::wstring_view text) {
    if (!fits_line(text))
        return false;
    if (text != gLineBuf)
        replace_line_text(*gCurrentDocument, text);
    settle_cursor();
    return true;
}

void open_line_below() {
    add_line_below({});
}

void cmd_insert_line() {
    const TextEdit edit;
    if (!edit)
        return;
    const FieldJob job;
    open_line_below();
    cursor_to_column(0);
    run_entry_macro();
}

bool delete_line_keep() {
    if (gCurrentDocument->inCommandLine) {
        undo_begin();
        gCurrentDocument->commandLine.clear();
        cursor_to_column(0);
        return false;
    }
    const FieldJob job;
    Document& document = *gCurrentDocument;
    const bool wasLast = on_last_line();
    if (document.totalLines > 1 || !gLineBuf.empty())
        remove_line_keeping_text(document.currentLineNo);
    if (wasLast)
        document.row = document.row > 0 ? document.row - 1 : gTextRows - 1;
    settle_cursor();
    if (line_matches_pattern_rule(1))
        cursor_down();
    return wasLast;
}

namespace {

// Each part of a split wrapped line is wrapped again, and the cursor stays on its unit.
void rewrap_after_split(Document& document, LineNo upper) {
    if (document.currentLineNo != upper + 1) {
        rewrap_line_at(document, upper);
        return;
    }
    const int index = document.charIndex;
    const LineNo lower = upper + std::max(rewrap_line_at(document, upper), 1);
    cursor_to_line(lower);
    cursor_to_index(index);
    rewrap_line_at(document, lower);
}

} // namespace

void split_line() {
    const TextEdit edit;
    if (!edit)
        return;
    const FieldJob job;
    Document& document = *gCurrentDocument;
    // A wrapped line splits as the one line that it is, and each part is wrapped again.
    const bool wrapped = gScreenReflow != 0 && (document.currentLine->flags & (kSoftRow | kSoftHead));
    const LineNo lineNo = wrapped ? unwrap_line_at(document, document.currentLineNo) : document.currentLineNo;
    const ScopeExit rewrap([&] {
        if (wrapped)
            rewrap_after_split(document, lineNo);
    });
    const int indent = indent_after_split();
    // The new indent stands in for the old one, so a cut never lies within the blanks that it replaces.
    const int oldBlanks = std::min(indent, leading_blanks(gLineBuf));
    const int cut = std::max(gCurrentDocument->charIndex, oldBlanks);
    const std::wstring_view tail = slice(gLineBuf, cut);
    const std::wstring below = tail.empty() ? std::wstring() : concat(std::wstring(indent, L' '), tail);
    if (!fits_line(below))
        return;
    if (!below.empty())
        replace_line_text(*gCurrentDocument, slice(gLineBuf, 0, cut > oldBlanks ? cut : 0));
    add_line_below(below);
    cursor_to_column(indent);
}

void join_with_next_line() {
    if (on_last_line())
        return;
    const LineNo nextLineNo = gCurrentDocument->currentLineNo + 1;
    const std::wstring head = text_up_to_joint();
    const std::wstring_view tail = trim_start(line_text(*gCurrentDocument, nextLineNo));
    const bool blank = needs_blank_between(unit_at(head, length_of(head) - 1), unit_at(tail, 0));
    if (set_cursor_line_text(concat(head, blank ? L" " : L"", tail)))
        remove_line_keeping_text(nextLineNo);
}

void cmd_join() {
    const TextEdit edit;
    if (!edit)
        return;
    const FieldJob job;
    if (on_last_line())
        return;
    if (gMarginsOn)
        join_within_margin();
    else
        join_with_next_line();
}

void exchange_lines(Neighbour neighbour) {
    const FieldJob job;
    Document& document = *gCurrentDocument;
    const LineNo direction = static_cast<LineNo>(neighbour);
    const LineNo otherLineNo = document.currentLineNo + direction;
    if (!find_line(document, otherLineNo)) {
        gErrorKey = neighbour == Neighbour::Above ? L"Cursor/BeginOfFile" : L"Cursor/EndOfFile";
        return;
    }
    if (document.inCommandLine)
        return;
    const std::wstring moved = gLineBuf;
    replace_line_text(document, line_text(document, otherLineNo));
    replace_line_at(document, otherLineNo, moved);
    move_current_line(direction);
}
