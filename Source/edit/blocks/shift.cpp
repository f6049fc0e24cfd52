// Shifting the marked text by a column, a tab stop or a line. The mark stays where it is, and the text moves through
// it.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/blocks/line_batch.h"
#include "edit/blocks/marked_text.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/tab_stops.h"
#include "edit/forms/field_job.h"
#include "edit/forms/form.h"
#include "edit/undo/undo.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/keys/dispatch.h"
#include "macro/ui/command_line.h"
#include "screen/bars/status_bar.h"
#include "screen/paint/refresh.h"

#include <algorithm>

namespace {

constexpr int kLineTabColumns = 4;

enum class ShiftStep { Up, Down, Left, Right, Tab, Backtab };

// The cursor's column before and after a step: a block follows it from tab stop to tab stop.
struct Stride {
    int fromColumn = 0;
    int toColumn = 0;
};

Stride stride_of(ShiftStep step, const Mark& mark) {
    const int column = gCurrentDocument->column;
    switch (step) {
    case ShiftStep::Left: return {column, std::max(mark.firstColumn - 1, 0)};
    case ShiftStep::Right: return {column, mark.firstColumn + 1};
    case ShiftStep::Tab: return {column, next_tab_column()};
    case ShiftStep::Backtab: return {column, std::max(previous_tab_column(), 0)};
    default: return {column, column};
    }
}

void insert_blanks(std::wstring& line, int index, int count) {
    if (index < length_of(line))
        line.insert(index, std::max(count, 0), L' ');
}

// Blanks stand in for the rest of a wide character that is cut.
void remove_columns(std::wstring& line, int firstColumn, int endColumn) {
    if (firstColumn >= endColumn)
        return;
    const Span span = span_of_columns(line, firstColumn, endColumn - 1);
    if (span.first >= length_of(line))
        return;
    const int keptColumns = display_width(text_in_span(line, span)) - (endColumn - firstColumn);
    replace_span(line, span, std::wstring(std::max(keptColumns, 0), L' '));
}

void shift_whole_line(std::wstring& line, ShiftStep step) {
    if (step == ShiftStep::Right || step == ShiftStep::Tab)
        insert_blanks(line, 0, step == ShiftStep::Tab ? kLineTabColumns : 1);
    else
        line.erase(0, column_of_index(line, step == ShiftStep::Backtab ? kLineTabColumns : 1).units);
}

// A block that holds nothing on its first line, or that marks a field, is shifted as lines are: a tab moves it.
bool shifts_as_lines(const Mark& mark) {
    const std::wstring_view firstLine = line_text(*mark.document, mark.firstLineNo);
    return mark.isField || index_at_column(firstLine, mark.firstColumn) >= length_of(firstLine);
}

void shift_block_line(std::wstring& line, ShiftStep step, const Mark& mark, Stride stride, bool asLines) {
    const int edgeIndex = index_at_column(line, mark.firstColumn);
    if (step == ShiftStep::Right)
        insert_blanks(line, edgeIndex, 1);
    else if (step == ShiftStep::Left && edgeIndex > 0)
        remove_columns(line, mark.firstColumn - 1, mark.firstColumn);
    else if (step == ShiftStep::Tab && asLines)
        insert_blanks(line, edgeIndex, stride.toColumn - stride.fromColumn);
    else if (step == ShiftStep::Backtab)
        remove_columns(line, stride.toColumn, stride.fromColumn);
}

// Takes over what the line above or below has in the mark; at the mark's edge, nothing.
void take_from_neighbour(std::wstring& line, LineNo neighbourNo, const Mark& mark) {
    const bool isMarked = mark.covers_line(neighbourNo);
    if (mark.type != MarkType::Block) {
        line = isMarked ? line_text(*mark.document, neighbourNo) : L"";
        return;
    }
    const Span span = span_of_columns(line, mark.firstColumn, mark.lastColumn);
    std::wstring piece = isMarked ? marked_piece(mark, neighbourNo) : L"";
    piece.append(std::max(display_width(text_in_span(line, span)) - display_width(piece), 0), L' ');
    replace_span(line, span, piece);
}

bool shift_marked_lines(ShiftStep step, const Mark& mark, Stride stride) {
    const bool asLines = mark.type == MarkType::Block && shifts_as_lines(mark);
    LineBatch lines(*mark.document);
    for (LineNo lineNo = mark.firstLineNo; lineNo <= std::min(mark.lastLineNo, last_line_no(*mark.document));
         ++lineNo) {
        std::wstring& line = lines.line(lineNo);
        if (step == ShiftStep::Up || step == ShiftStep::Down)
            take_from_neighbour(line, step == ShiftStep::Up ? lineNo + 1 : lineNo - 1, mark);
        else if (mark.type == MarkType::Block)
            shift_block_line(line, step, mark, stride, asLines);
        else
            shift_whole_line(line, step);
    }
    return lines.commit();
}

// Returns the column that the cursor has gone to, even when that is the right half of a wide character.
std::optional<int> take_step(ShiftStep step) {
    const Stride stride = stride_of(step, *gCurrentMark);
    if (!shift_marked_lines(step, *gCurrentMark, stride))
        return std::nullopt;
    cursor_to_column(stride.toColumn);
    snap_to_char_start();
    return stride.toColumn;
}

// Runs the work with the cursor at the start of the mark, and returns it to the command line if it came from there.
void at_mark_start(const auto& work) {
    if (!require_writable_mark())
        return;
    const bool wasInCommandLine = gCurrentDocument->inCommandLine;
    cursor_to_mark_edge(MarkEdge::First);
    if (*gCurrentMark)
        work();
    if (wasInCommandLine && gCurrentDocument)
        enter_command_line();
}

std::optional<ShiftStep> step_of_key(KeyCode key) {
    switch (key) {
    case kKeyUp:
    case kKeyPadUp: return ShiftStep::Up;
    case kKeyDown:
    case kKeyPadDown: return ShiftStep::Down;
    case kKeyLeft:
    case kKeyPadLeft: return ShiftStep::Left;
    case kKeyRight:
    case kKeyPadRight: return ShiftStep::Right;
    case kKeyTab: return ShiftStep::Tab;
    case kKeyShiftTab: return ShiftStep::Backtab;
    default: return std::nullopt;
    }
}

void slide_character_mark(Mark& mark, int firstColumn) {
    mark.lastColumn = std::max(mark.lastColumn + firstColumn - mark.firstColumn, 0);
    mark.firstColumn = firstColumn;
    mark.firstIndex = index_at_column(line_text(*mark.document, mark.firstLineNo), mark.firstColumn);
    mark.lastIndex = last_index_at_column(line_text(*mark.document, mark.lastLineNo), mark.lastColumn);
}

void take_step_by_key(ShiftStep step) {
    gUserActionStart = true;
    std::optional<int> column;
    {
        // In a table each step keeps to the field, as a single step does.
        const FieldJob job;
        if (job)
            mark_into_field_job();
        column = take_step(step);
        if (job && column)
            *column += gCurrentFieldBox.left_column;
    }
    if (column && gCurrentMark->type == MarkType::Character && step != ShiftStep::Up && step != ShiftStep::Down)
        slide_character_mark(*gCurrentMark, *column);
}

KeyCode next_shift_key() {
    refresh_screen();
    show_status_text(get_message_text(L"Mark/ShiftMark"));
    set_status_part(StatusPart::TypingMode, get_message_text(L"Mark/ShiftMarkMode"));
    return next_input_key(KeyWait::Yes);
}

void shift_by_keys() {
    while (!error_pending()) {
        const KeyCode key = next_shift_key();
        // A menu command may have run during the wait.
        if (key == kNoKey || key == kKeyEsc || !gCurrentMark->is_in(gCurrentDocument))
            break;
        if (key == kKeyAltU) {
            drop_current_mark();
            break;
        }
        if (const auto step = step_of_key(key))
            take_step_by_key(*step);
        else
            beep();
    }
    clear_status_text();
    gInfoKey = {};
}

void cmd_shift_mark() {
    at_mark_start(shift_by_keys);
}

template <ShiftStep Step>
void cmd_shift() {
    const FieldJob job;
    if (job)
        mark_into_field_job();
    at_mark_start([] { take_step(Step); });
}

// `shift` with any word takes its first letter: u, d, l, r, t or b for one step, anything else for the keys.
void cmd_shift_by_word(const CommandArgs& args) {
    const std::wstring_view word = args.argument_count() > 0 ? args.token(1) : std::wstring_view();
    std::optional<ShiftStep> step;
    switch (word.empty() ? L'\0' : to_upper(word.front())) {
    case L'U': step = ShiftStep::Up; break;
    case L'D': step = ShiftStep::Down; break;
    case L'L': step = ShiftStep::Left; break;
    case L'R': step = ShiftStep::Right; break;
    case L'T': step = ShiftStep::Tab; break;
    case L'B': step = ShiftStep::Backtab; break;
    default: break;
    }
    if (step) {
        const FieldJob job;
        if (job)
            mark_into_field_job();
        at_mark_start([&] { take_step(*step); });
    } else {
        cmd_shift_mark();
    }
}

constexpr CommandEntry kShiftCommands[] = {
    {L"shift", cmd_shift_by_word, kChangesDocument},
    {L"shift mark", cmd_shift_mark, kChangesDocument},
    {L"shift up", cmd_shift<ShiftStep::Up>, kChangesDocument},
    {L"shift down", cmd_shift<ShiftStep::Down>, kChangesDocument},
    {L"shift left", cmd_shift<ShiftStep::Left>, kChangesDocument},
    {L"shift right", cmd_shift<ShiftStep::Right>, kChangesDocument},
    {L"shift tab", cmd_shift<ShiftStep::Tab>, kChangesDocument},
    {L"shift backtab", cmd_shift<ShiftStep::Backtab>, kChangesDocument},
};
const Registration kCommandsRegistered(kShiftCommands);

} // namespace
