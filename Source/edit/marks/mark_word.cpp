// `mark word`: marks the word at the cursor, and one more each time its key is pressed again.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/words.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/ui/command_line.h"

namespace {

bool is_wide_at(int index) {
    return next_grapheme(slice(gLineBuf, index)).columns > 1;
}

int index_after_character(int index) {
    return index + next_grapheme(slice(gLineBuf, index)).units;
}

bool is_blank_at(int index) {
    return contains(L" \u3000", unit_at(gLineBuf, index, L'?'));
}

// A run of one delimiter counts as a word, and so does each wide character.

int word_start(int index) {
    if (is_wide_at(index))
        return index;
    const wchar_t first = gLineBuf[index];
    while (index > 0) {
        const int before = grapheme_start(gLineBuf, index - 1);
        const wchar_t unit = gLineBuf[before];
        const bool isWordUnit = (is_letter_or_digit(unit) || unit == L'_') && !is_wide_at(before);
        if (separates_words(first) ? unit != first : !isWordUnit)
            break;
        index = before;
    }
    return index;
}

int index_after_word(int index) {
    if (is_wide_at(index))
        return index_after_character(index);
    const wchar_t first = gLineBuf[index];
    const auto belongs = [&](int at) {
        return separates_words(first) ? gLineBuf[at] == first : !separates_words(gLineBuf[at]) && !is_wide_at(at);
    };
    while (index < length_of(gLineBuf) && belongs(index))
        index = index_after_character(index);
    return index;
}

int index_after_blanks(int index) {
    while (is_blank_at(index))
        ++index;
    return index;
}

void end_mark_before(int endIndex) {
    Mark& mark = *gCurrentMark;
    mark.firstLineNo = mark.lastLineNo = gCurrentDocument->currentLineNo;
    mark.lastIndex = endIndex - 1;
    mark.lastColumn = index_to_column(endIndex) - 1;
    cursor_to_column(mark.lastColumn);
    gJustMarked = true;
}

void extend_by_word() {
    const int index = index_after_blanks(column_to_index(gCurrentMark->lastColumn + 1));
    if (index < length_of(gLineBuf))
        end_mark_before(index_after_word(index));
}

// The profile's macro decides what type of mark a word gets.
void mark_new_word(int index) {
    drop_current_mark();
    if (is_blank_at(index))
        return cursor_to_index(index_after_blanks(index));
    const int startIndex = word_start(index);
    const int endIndex = index_after_word(index);
    if (!call_command(L"DragMark") || !gCurrentDocument || !gCurrentMark->is_in(gCurrentDocument))
        return;
    gCurrentMark->firstIndex = startIndex;
    gCurrentMark->firstColumn = index_to_column(startIndex);
    end_mark_before(endIndex);
}

void cmd_mark_word() {
    const int index = column_to_index(gCurrentDocument->column);
    if (index >= length_of(gLineBuf))
        return;
    if (gCurrentKey == gPreviousKey && cursor_in_mark())
        return extend_by_word();
    leave_command_line();
    mark_new_word(index);
}

constexpr CommandEntry kWordMarkCommands[] = {{L"mark word", cmd_mark_word}};
const Registration kCommandsRegistered(kWordMarkCommands);

} // namespace
