#include "edit/typing/typing.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/cursor/tab_stops.h"
#include "edit/forms/field_job.h"
#include "edit/forms/form.h"
#include "edit/marks/selection.h"
#include "edit/reflow/adjust.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/vertical_typing.h"
#include "edit/undo/undo.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_table.h"
#include "macro/services.h"

#include <algorithm>

TypingMode gTypingMode = TypingMode::Replace;

namespace {

wchar_t gPendingHighSurrogate = 0;
bool gLastTypedCR = false;

// The blanks that filled the gap between the end of the line and the composition.
int gCompositionPadding = 0;

bool types_vertically() {
    return gVerticalTyping && !gCurrentDocument->inCommandLine;
}

// False, with the reason pending, when the text does not fit.
bool store_target(const EditTarget& target, std::wstring text) {
    if (length_of(text) > target.maxUnits) {
        gErrorKey = L"Edit/LineTooLong";
        return false;
    }
    if (target.isCommandLine)
        undo_begin();
    target.text = std::move(text);
    if (!target.isCommandLine)
        store_line();
    gDocumentChanged = true;
    return true;
}

// Replacing covers as many columns as the units add, so what follows keeps its place and a combining mark covers none.
std::wstring with_units_placed(std::wstring_view line, int index, std::wstring_view units, TypingMode mode) {
    std::wstring placed(slice(line, 0, index));
    placed.resize(index, L' ');
    const std::wstring_view rest = slice(line, index);
    if (mode == TypingMode::Insert || rest.empty())
        return concat(placed, units, rest);
    const int oldColumns = display_width(placed);
    placed += units;
    const int addedColumns = display_width(placed) - oldColumns;
    const Extent covered = index_of_column(rest, addedColumns);
    return concat(placed, covered.columns > addedColumns ? L" " : L"", slice(rest, covered.units));
}

// Leaves the cursor behind the character.
bool place_character(std::wstring_view character, TypingMode mode) {
    const EditTarget target = current_edit_target();
    const int index = target.index;
    if (index >= target.maxUnits) {
        gErrorKey = L"Cursor/EndOfLine";
        return false;
    }
    if (!store_target(target, with_units_placed(target.text, index, character, mode)))
        return false;
    cursor_to_index(index + length_of(character));
    return true;
}

void put_char_down_column(std::wstring_view character) {
    gDocumentChanged = true;
    if (extend_character_above(character))
        return;
    const int column = current_edit_target().column;
    if (gTypingMode == TypingMode::Insert) {
        shift_column_down_from_cursor();
        cursor_to_column(column);
    }
    if (place_character(character, TypingMode::Replace) && !is_listing_document())
        step_down_column(column);
}

void type_line_end() {
    if (!gCurrentDocument->inCommandLine)
        cmd_insert_line();
}

void type_whole_unit(wchar_t unit, bool afterCr) {
    if (unit == L'\t' && gTabExpand != TabExpand::Off)
        cursor_to_next_tab();
    else if (unit == L'\t')
        put_char_at_cursor(L" ");
    else if (unit != L'\r' && unit != L'\n')
        put_char_at_cursor({&unit, 1});
    else if (unit == L'\r' || !afterCr)
        type_line_end();
}

// The tables of keys and options end a name with a NUL where a report wants "=", unless one follows anyway.
wchar_t stand_in_for_nul(std::wstring_view following) {
    constexpr int kLookAheadUnits = 5;
    return trim_start(slice(following, 0, kLookAheadUnits)).starts_with(L'=') ? L' ' : L'=';
}

void write_to_line_end(std::wstring_view text) {
    std::wstring units;
    for (int index = 0; index < length_of(text); ++index)
        if (text[index] != L'\r')
            units += text[index] == L'\0' ? stand_in_for_nul(slice(text, index + 1)) : text[index];
    if (units.empty())
        return;
    Document& document = *gCurrentDocument;
    const LineNo linesBelow = last_line_no(document) - document.currentLineNo;
    gLineBuf.resize(document.charIndex, L' ');
    gLineBuf += units;
    store_line();
    // A text too long for the line goes on in further ones.
    cursor_to_line(last_line_no(document) - linesBelow);
    cursor_to_line_end();
}

// A field's text is fitted to the field when the field job ends, carried into the field's next line as reflow joins
// lines: typing and deleting reflow nothing of their own there.
bool in_table_text(const Document& document) {
    return document.formMode || gFieldJobActive;
}

// A deleting key at the right margin pulls the paragraph's next words back; a macro's deletion leaves them be.
bool pulls_words_back(const Document& document) {
    constexpr KeyCode kDeletingKeys[] = {kKeyDel, kKeyPadDel, kKeyBackspace};
    if (!gMarginsOn || !gAutoReflow || in_table_text(document) ||
        std::ranges::find(kDeletingKeys, gCurrentKey) == std::end(kDeletingKeys))
        return false;
    const int marginIndex = index_at_column(gLineBuf, gRightMargin);
    return document.charIndex + 1 >= marginIndex + (gReflowChoices.latinBlank ? 1 : 0) - 1;
}

void delete_character() {
    const FieldJob job;
    const EditTarget target = current_edit_target();
    const int units = next_grapheme(slice(target.text, target.index)).units;
    if (units == 0)
        return;
    if (!store_target(target, std::wstring(target.text).erase(target.index, units)) || target.isCommandLine)
        return;
    Document& document = *gCurrentDocument;
    if (gScreenReflow != 0)
        rewrap_line_at(document, document.currentLineNo);
    if (pulls_words_back(document)) {
        const ScopedValue pullBack(gReflowPullBack, true);
        reflow_while_typing(true);
    }
}

void cmd_rubout(const CommandArgs& args) {
    rubout(args.argument_count() == 1 ? eval_number(args.token(1)).value_or(0) : 1);
}

constexpr CommandEntry kDeletingCommands[] = {
    {L"delete char", cmd_delete_char, kChangesDocument},
    {L"rubout", cmd_rubout, kChangesDocument},
};
const Registration kCommandsRegistered(kDeletingCommands);

// Typing lowers InEntryField, and nothing in this program raises it: it is kept for old macros that read it.
constexpr SysVarEntry kTypingVariables[] = {
    {L"ReplaceMode", +[] { return gTypingMode == TypingMode::Replace; }},
    {L"InEntryField", +[] { return false; }},
};
const Registration kVariablesRegistered(kTypingVariables);

// The column just past a field's right edge is where the field's line is full: what is typed there goes on at the
// start of the field's next line, or of a new one below its last.
void go_on_below_field(bool onLastLine) {
    if (onLastLine) {
        open_line_below();
        cursor_to_column(0);
        return;
    }
    cursor_down();
    cursor_to_column(0);
    run_entry_macro();
}

} // namespace

void type_char(wchar_t unit) {
    const bool afterCr = std::exchange(gLastTypedCR, unit == L'\r');
    if (const wchar_t high = std::exchange(gPendingHighSurrogate, 0)) {
        if (is_low_surrogate(unit))
            return put_char_at_cursor(std::wstring{high, unit});
        put_char_at_cursor({&high, 1});
    }
    if (is_high_surrogate(unit))
        gPendingHighSurrogate = unit;
    else
        type_whole_unit(unit, afterCr);
}

void put_char_at_cursor(std::wstring_view character) {
    if (refuse_if_read_only())
        return;
    const ScopedValue typingMode(gTypingMode, types_in_place_of_mark() ? TypingMode::Insert : gTypingMode);
    // Lowered once the character is done with, after the field job's end.
    const ScopeExit finished([] { gReflowUnfinished = false; });
    // A mark that combines with the character before the cursor takes no column of its own, and stays with it.
    const bool pastField =
        in_form_mode() && gCurrentDocument->column > gCurrentFieldBox.right_column && display_width(character) > 0;
    const bool onLastLine = gCurrentDocument->currentLineNo >= gCurrentFieldBox.bottom_line;
    const FieldJob job;
    if (job && pastField)
        go_on_below_field(onLastLine);
    // Typing leaves the marker; the marker search raises the flag again when the cursor lands on one.
    gInEntryMarker = false;
    if (types_vertically())
        return put_char_down_column(character);
    if (!place_character(character, gTypingMode) || gCurrentDocument->inCommandLine)
        return;
    Document& document = *gCurrentDocument;
    if (gScreenReflow != 0)
        rewrap_line_at(document, document.currentLineNo);
    run_entry_macro();
    adjust_while_typing(character);
    const bool blank = character == L" ";
    if (!gMarginsOn || !gAutoReflow || in_table_text(document) ||
        (blank && (gTypingMode == TypingMode::Replace || !gReflowChoices.latinBlank)))
        return;
    const ScopedValue blankTyped(gReflowBlankTyped, blank);
    gReflowUnfinished = !reflow_while_typing(false);
}

void type_string_in_mode(std::wstring_view text, TypingMode mode) {
    // The step is to keep the user's mode.
    undo_begin();
    const ScopedValue typingMode(gTypingMode, mode);
    for (const wchar_t unit : text) {
        const ScopedValue typing(gInputChar, std::wstring(1, unit));
        type_char(unit);
    }
}

void type_text(std::wstring_view text) {
    const ScopedValue inText(gCurrentDocument->inCommandLine, false);
    gDocumentChanged = true;
    for (std::size_t end; (end = text.find(L'\n')) != text.npos; text.remove_prefix(end + 1)) {
        write_to_line_end(text.substr(0, end));
        open_line_below();
        cursor_to_column(0);
    }
    write_to_line_end(text);
}

bool insert_chars_at_cursor(std::wstring_view composition) {
    const ScopedValue noStep(gUndoSuspended, true);
    const ScopedValue unmodified(gCurrentDocument->modified, gCurrentDocument->modified);
    const EditTarget target = current_edit_target();
    gCompositionPadding = std::max(target.index - length_of(target.text), 0);
    return store_target(target, with_units_placed(target.text, target.index, composition, TypingMode::Insert));
}

void remove_chars_from_line(int column, int units) {
    const ScopedValue noStep(gUndoSuspended, true);
    const ScopedValue unmodified(gCurrentDocument->modified, gCurrentDocument->modified);
    const EditTarget target = current_edit_target();
    const int start = index_at_column(target.text, column);
    const int padding = std::exchange(gCompositionPadding, 0);
    if (units > 0)
        store_target(target, concat(slice(target.text, 0, start - padding), slice(target.text, start + units)));
}

char32_t code_point_at_cursor() {
    const CodePoint character = code_point_at(gLineBuf, gCurrentDocument->charIndex);
    return character.units > 0 ? character.value : U' ';
}

void cmd_delete_char() {
    const Document& document = *gCurrentDocument;
    if (document.inCommandLine || !gLineBuf.empty() || document.charIndex > 0)
        delete_character();
    else
        delete_line_keep();
}

void rubout(int count) {
    if (current_edit_target().index == 0)
        return;
    undo_begin();
    const int indexBefore = current_edit_target().index;
    if (types_vertically())
        cursor_up(count);
    else
        cursor_left(count);
    // At a field's left edge the cursor stays, and the character after it is none to rub out.
    if (!types_vertically() && current_edit_target().index >= indexBefore)
        return;
    // As `delete char` does, an empty line at whose start the cursor lands goes.
    if (gErrorKey != L"Cursor/BeginOfFile")
        cmd_delete_char();
}
