#include "edit/cursor/words.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "macro/options/option.h"

#include <algorithm>

bool gWordDelimiters = false;

namespace {

// The line that the cursor is in, and its index there.
struct CursorLine {
    std::wstring text;
    int index = 0;

    int last_index() const { return length_of(text) - 1; }
    int indent() const { return line_indent(text); }
    bool separates_at(int at) const { return separates_words(unit_at(text, at, L' ')); }
    void move_to(int at) const { cursor_to_index(grapheme_start(text, at)); }
};

CursorLine cursor_line() {
    const EditTarget target = current_edit_target();
    return {std::wstring(target.isCommandLine ? trim_end(target.text) : target.text), target.index};
}

void cmd_begin_word() {
    const CursorLine line = cursor_line();
    if (line.text.empty())
        return;
    if (line.index < line.indent())
        return cursor_to_first_nonblank();
    int index = std::min(line.index, line.last_index());
    while (index > 0 && line.separates_at(index))
        --index;
    while (index > 0 && !line.separates_at(index))
        --index;
    line.move_to(index > 0 || line.text[0] == L' ' ? index + 1 : 0);
}

int word_end(const CursorLine& line) {
    int index = std::min(line.index, line.last_index());
    while (index < line.last_index() && (line.separates_at(index) || !line.separates_at(index + 1)))
        ++index;
    return index;
}

void cmd_end_word() {
    if (const CursorLine line = cursor_line(); !line.text.empty())
        line.move_to(word_end(line));
}

// False, with the reason pending, when the document ends first.
bool step_to_line_with_text(void (*step)(LineNo)) {
    do {
        const LineNo before = gCurrentDocument->currentLineNo;
        step(1);
        if (gCurrentDocument->currentLineNo == before)
            return false;
    } while (gLineBuf.empty());
    return true;
}

void cmd_tab_word() {
    const CursorLine line = cursor_line();
    int index = (line.separates_at(line.index) ? line.index : word_end(line)) + 1;
    while (index <= line.last_index() && line.separates_at(index))
        ++index;
    if (line.index < line.indent()) {
        cursor_to_first_nonblank();
    } else if (index <= line.last_index()) {
        line.move_to(index);
    } else if (gCurrentDocument->inCommandLine) {
        line.move_to(line.last_index());
    } else if (step_to_line_with_text(cursor_down)) {
        cursor_to_first_nonblank();
    } else {
        cursor_to_line_end();
        cmd_begin_word();
    }
}

void cmd_backtab_word() {
    if (const CursorLine line = cursor_line(); !line.separates_at(line.index))
        cmd_begin_word();
    if (const CursorLine line = cursor_line(); line.text.empty() || line.index <= line.indent()) {
        if (gCurrentDocument->inCommandLine)
            return;
        if (!step_to_line_with_text(cursor_up))
            return cursor_to_first_nonblank();
        cursor_to_line_end();
    }
    cursor_left();
    cmd_begin_word();
}

constexpr CommandEntry kWordCommands[] = {
    {L"begin word", cmd_begin_word},
    {L"end word", cmd_end_word},
    {L"tab word", cmd_tab_word},
    {L"backtab word", cmd_backtab_word},
};
const Registration kCommandsRegistered(kWordCommands);

constexpr OptionAction kWordOptions[] = {{L"SEMIWORD", &gWordDelimiters}};
const Registration kOptionsRegistered(kWordOptions);

} // namespace

bool is_word_delimiter(wchar_t unit) {
    const bool isPunctuation = unit > L' ' && unit <= L'~' && !is_ascii_letter(unit) && !is_digit(unit);
    return unit == L' ' || (gWordDelimiters && isPunctuation);
}

bool separates_words(wchar_t unit) {
    return unit != L'_' && is_word_delimiter(unit);
}
