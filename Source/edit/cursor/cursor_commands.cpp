// The commands that move the cursor by steps, to edges, margins, numbered places and lines of a kind, or scroll.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/cursor/scroll.h"
#include "edit/cursor/tab_stops.h"
#include "edit/cursor/text_lines.h"
#include "edit/forms/form.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/typing.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/expression.h"
#include "screen/cells/grid.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kBlanks = L" ";
constexpr std::wstring_view kBlanksOfBothWidths = L" \u3000";

// What cannot be evaluated counts as 0, and so does a negative number.
int number_argument(const CommandArgs& args, int whenMissing) {
    return args.argument_count() == 0 ? whenMissing : std::max(eval_number(args.token(1)).value_or(0), 0);
}

template <auto Move>
void counted(const CommandArgs& args) {
    Move(number_argument(args, 1));
}

// A scroll goes by its count of lines whatever its sign: the command names the direction.
template <auto Scroll>
void scroll_counted(const CommandArgs& args) {
    const LineNo count = args.argument_count() == 0 ? 1 : eval_number(args.token(1)).value_or(0);
    Scroll(count < 0 ? -count : count);
}

// Within the line

void arrive_at_column(int column) {
    cursor_to_column(column);
    snap_to_char_start();
    run_entry_macro();
}

void arrive_at_index(int index) {
    const std::wstring_view text = current_edit_target().text;
    arrive_at_column(column_of_index_padded(text, grapheme_start(text, index)));
}

void cmd_column(const CommandArgs& args) {
    arrive_at_column(number_argument(args, 0) - 1);
}

void cmd_gotochar(const CommandArgs& args) {
    arrive_at_index(std::min(number_argument(args, 0) - 1, kMaxLineUnits + 1));
}

int first_shown_column() {
    const Document& document = *gCurrentDocument;
    return document.inCommandLine ? document.cmdFirstShownColumn : document.firstShownColumn;
}

// 0 when there are only blanks.
int first_index_not_of(std::wstring_view text, std::wstring_view blanks) {
    const std::size_t index = text.find_first_not_of(blanks);
    return index == text.npos ? 0 : static_cast<int>(index);
}

void cmd_first_nonblankplus() {
    arrive_at_index(first_index_not_of(current_edit_target().text, kBlanksOfBothWidths));
}

void cursor_to_margin(int column) {
    if (gMarginsOn)
        arrive_at_column(column);
    else
        gErrorKey = L"Edit/RequireMargin";
}

// In a form the field's edges are the margins.
void cmd_left_margin() {
    if (in_form_mode() && !gVerticalTyping)
        return arrive_at_column(gCurrentFieldBox.left_column);
    cursor_to_margin(gLeftMargin);
}

void cmd_right_margin() {
    if (in_form_mode() && !gVerticalTyping)
        return arrive_at_column(gCurrentFieldBox.right_column);
    cursor_to_margin(gRightMargin);
}

void cmd_indent() {
    if (!gMarginsOn)
        return;
    Document& document = *gCurrentDocument;
    const bool continuesParagraph = gLineBuf.empty() || is_text_line(document, document.currentLineNo - 1);
    arrive_at_column(continuesParagraph && !gVerticalTyping ? gLeftMargin : gParaMargin);
}

void cmd_checkrightboundry() {
    if (!gScreenReflow || gCurrentDocument->inCommandLine || gRightOverflow < 0)
        return;
    cursor_down();
    arrive_at_column(0);
}

// To another line

void arrive_at_line(LineNo lineNo) {
    cursor_to_line(lineNo);
    run_entry_macro();
}

void arrive_at_line_or_bottom(LineNo lineNo) {
    if (lineNo >= last_line_no(*gCurrentDocument))
        cursor_to_bottom();
    else
        arrive_at_line(lineNo);
}

LineNo first_shown_line() {
    return gCurrentDocument->currentLineNo - gCurrentDocument->row;
}

void cmd_top_edge() {
    leave_command_line();
    cursor_to_line(first_shown_line());
}

void cmd_bottom_edge() {
    leave_command_line();
    arrive_at_line_or_bottom(first_shown_line() + gTextRows - 1);
}

void cmd_line(const CommandArgs& args) {
    leave_command_line();
    const LineNo lineNo = std::max(number_argument(args, 0) - 1, 0);
    if (lineNo != gCurrentDocument->currentLineNo)
        arrive_at_line_or_bottom(lineNo);
}

enum class LineKind { Empty, NotEmpty };

// The cursor's own line counts. Only `goto` fills in an entry marker where it lands; `find` just finds the line.
void cursor_to_next_line_that_is(LineKind kind, bool entering = true) {
    Document& document = *gCurrentDocument;
    for (LineNo lineNo = document.currentLineNo; lineNo < document.totalLines; ++lineNo)
        if (line_text(document, lineNo).empty() == (kind == LineKind::Empty))
            return entering ? arrive_at_line(lineNo) : cursor_to_line(lineNo);
    gErrorKey = L"Edit/NotFoundSpecLine";
}

template <LineKind Kind>
void find_line_of_kind() {
    if (!gCurrentDocument->inCommandLine)
        cursor_to_next_line_that_is(Kind, false);
}

enum class ParagraphPlace { Next, End };

void cursor_to_paragraph(ParagraphPlace place) {
    Document& document = *gCurrentDocument;
    const LineNo next = find_paragraph_end(document, document.currentLineNo);
    if (next < 0) {
        gErrorKey = L"Edit/NotFoundSpecLine";
        return;
    }
    if (place == ParagraphPlace::End)
        return arrive_at_line(std::max<LineNo>(next - 1, 0));
    arrive_at_line(next);
    // The paragraph ended at blank lines or a ruling: the next begins at the text after them.
    if (!is_text_line(document, next))
        cursor_to_next_line_that_is(LineKind::NotEmpty);
}

void cmd_goto(const CommandArgs& args) {
    const std::wstring_view target = args.rest();
    if (target.starts_with(L"blank line"))
        cursor_to_next_line_that_is(LineKind::Empty);
    else if (target.starts_with(L"nonblank line"))
        cursor_to_next_line_that_is(LineKind::NotEmpty);
    else if (target.starts_with(L"next paragraph"))
        cursor_to_paragraph(ParagraphPlace::Next);
    else if (target.starts_with(L"end paragraph"))
        cursor_to_paragraph(ParagraphPlace::End);
}

constexpr CommandEntry kCursorCommands[] = {
    {L"up", counted<cursor_up>},
    {L"down", counted<cursor_down>},
    {L"left", counted<cursor_left>},
    {L"right", counted<cursor_right>},
    {L"checkrightboundry", cmd_checkrightboundry},

    {L"begin line", +[] { arrive_at_column(0); }},
    {L"end line", cursor_to_line_end},
    {L"column", cmd_column},
    {L"gotochar", cmd_gotochar},
    {L"tab", +[] { arrive_at_column(next_tab_column()); }},
    {L"backtab", +[] { arrive_at_column(previous_tab_column()); }},
    {L"first nonblank", cursor_to_first_nonblank},
    {L"first nonblankplus", cmd_first_nonblankplus},
    {L"last nonblank", +[] { arrive_at_index(last_non_blank(current_edit_target().text)); }},
    {L"last nonblankplus", +[] { arrive_at_index(last_non_blank_wide(current_edit_target().text)); }},
    {L"left edge", +[] { cursor_to_column(first_shown_column()); }},
    {L"right edge", +[] { arrive_at_column(first_shown_column() + gScreenCols - 1); }},
    {L"left margin", cmd_left_margin},
    {L"right margin", cmd_right_margin},
    {L"paragraph margin", +[] { cursor_to_margin(gParaMargin); }},
    {L"indent", cmd_indent},

    {L"page up", cursor_page_up},
    {L"page down", cursor_page_down},
    {L"top edge", cmd_top_edge},
    {L"bottom edge", cmd_bottom_edge},
    {L"line", cmd_line},
    {L"goto", cmd_goto},
    {L"find blank line", find_line_of_kind<LineKind::Empty>},
    {L"find nonblank line", find_line_of_kind<LineKind::NotEmpty>},

    {L"center line", +[] { center_cursor_line(); }},
    {L"scrollup", scroll_counted<scroll_text_up>},
    {L"scrolldown", scroll_counted<scroll_text_down>},
    {L"scrollleft", +[](const CommandArgs& args) { scroll_view_sideways(-number_argument(args, 1)); }},
    {L"scrollright", counted<scroll_view_sideways>},

    {L"command toggle", toggle_command_line},
    {L"cursor command", enter_command_line},
    {L"cursor data", leave_command_line},

    {L"delete line", +[] { delete_line_keep(); }, kChangesDocument},
    {L"exchange up", +[] { exchange_lines(Neighbour::Above); }, kChangesDocument},
    {L"exchange down", +[] { exchange_lines(Neighbour::Below); }, kChangesDocument},
};
const Registration kCommandsRegistered(kCursorCommands);

int first_position_not_of(std::wstring_view blanks) {
    return gLineBuf.empty() ? 0 : first_index_not_of(gLineBuf, blanks) + 1;
}

bool var_InNormal() {
    return !gCurrentDocument || !gCurrentDocument->formMode || gCurrentDocument->inCommandLine;
}

constexpr SysVarEntry kCursorVariables[] = {
    {L"FirstNonBlank", +[] { return first_position_not_of(kBlanks); }},
    {L"FirstNonBlankPlus", +[] { return first_position_not_of(kBlanksOfBothWidths); }},
    {L"LastNonBlank", +[] { return last_non_blank(gLineBuf) + 1; }},
    {L"LastNonBlankPlus", +[] { return last_non_blank_wide(gLineBuf) + 1; }},
    {L"InNormal", var_InNormal},
    {L"IsScreenReflow", +[] { return gScreenReflow != 0; }},
};
const Registration kVariablesRegistered(kCursorVariables);

} // namespace
