#include "macro/keys/column_typing.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "screen/services.h"

#include <array>

bool gColumnTyping = false;

namespace {

constexpr int kTabBlanks = 4;

// The high half of a pair from the input method waits for its low half, so that each line gets the pair whole.
wchar_t gPendingHighSurrogate = 0;

constexpr std::array kColumnKeys = {
    kKeyEsc,     kKeyAltV,     kKeyAltB,     kKeyAltU, kKeyBackspace, kKeyIns,     kKeyPadIns,   kKeyDel,
    kKeyPadDel,  kKeyTab,      kKeyShiftTab, kKeyLeft, kKeyRight,     kKeyPadLeft, kKeyPadRight, kKeyPadSlash,
    kKeyPadStar, kKeyPadMinus, kKeyPadPlus,  kKeyUp,   kKeyPadUp,     kKeyDown,
};

bool is_column_key(KeyCode key) {
    return (key >= 0x20 && key <= 0x7E) || std::ranges::find(kColumnKeys, key) != kColumnKeys.end();
}

void end_column_typing() {
    gColumnTyping = false;
    gPendingHighSurrogate = 0;
    update_status_items();
    gInfoKey = {};
}

void type_inserting(std::wstring_view text) {
    set_caret_mode(TypingMode::Insert);
    for (const wchar_t unit : text)
        type_char(unit);
}

int cursor_units_left() {
    const Document& document = *gCurrentDocument;
    return length_of(line_text(*gCurrentDocument, document.currentLineNo)) - document.charIndex;
}

// Never past the line's end, where a deletion would join the next line to this one.
void delete_at_cursor() {
    if (cursor_units_left() > 0)
        cmd_delete_char();
}

void step_left_and_delete() {
    if (gCurrentDocument->column == 0)
        return;
    cursor_left();
    delete_at_cursor();
}

std::wstring typed_text_of(KeyCode key) {
    switch (key) {
    case kKeyPadStar: return L"*";
    case kKeyPadMinus: return L"-";
    case kKeyPadPlus: return L"+";
    case kKeyPadSlash: return L"/";
    case kKeyRight:
    case kKeyPadRight: return L" ";
    case kKeyTab: return std::wstring(kTabBlanks, L' ');
    default: return key >= 0x20 && key <= 0x7E ? std::wstring(1, static_cast<wchar_t>(key)) : std::wstring();
    }
}

void apply_on_line(KeyCode key, std::wstring_view text) {
    if (!text.empty())
        return type_inserting(text);
    switch (key) {
    case kKeyDel:
    case kKeyPadDel: return delete_at_cursor();
    case kKeyBackspace:
    case kKeyLeft:
    case kKeyPadLeft: return step_left_and_delete();
    case kKeyShiftTab:
        for (int i = 0; i < kTabBlanks; ++i)
            step_left_and_delete();
        return;
    default: return;
    }
}

// On every line of the block, from the first, at the cursor's column there.
void apply_to_block(KeyCode key, std::wstring_view text) {
    Mark& mark = *gCurrentMark;
    const TypingMode mode = gTypingMode;
    const LineNo firstLineNo = mark.firstLineNo;
    const LineNo lastLineNo = mark.lastLineNo;
    cursor_to_line(firstLineNo);
    const int column = gCurrentDocument->column;
    for (LineNo lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo) {
        cursor_to_column(column);
        apply_on_line(key, text);
        if (lineNo < lastLineNo)
            cursor_down();
    }
    if (mode == TypingMode::Replace)
        set_caret_mode(TypingMode::Replace);
    cursor_to_line(firstLineNo);
    cmd_remark();
    gInfoKey = L"Key/CSMHint2";
}

void handle_column_key(KeyCode key) {
    switch (key) {
    case kKeyAltV: return (void)run_text(MacroText(L"[down][mark block]"));
    case kKeyUp:
    case kKeyPadUp: return (void)run_text(MacroText(L"[up][mark block]"));
    case kKeyAltB: (void)run_text(MacroText(L"[mark block]")); return end_column_typing();
    case kKeyEsc:
    case kKeyAltU:
    case kKeyDown: drop_current_mark(); return end_column_typing();
    case kKeyIns:
    case kKeyPadIns:
        return set_caret_mode(gTypingMode == TypingMode::Insert ? TypingMode::Replace : TypingMode::Insert);
    default: return apply_to_block(key, typed_text_of(key));
    }
}

// Its first and last columns fall on one character of the cursor's line: two narrow columns are two characters.
bool is_one_character_wide(const Mark& mark) {
    return column_to_index(mark.firstColumn) == column_to_index(mark.lastColumn);
}

// In a form the block must lie in one field, or the typing would run into the table's lines.
bool lies_in_one_field(const Mark& mark) {
    if (!in_form_mode())
        return true;
    const int field = find_field_at(mark.firstColumn, mark.firstLineNo);
    return field >= 0 && field == find_field_at(mark.lastColumn, mark.lastLineNo);
}

bool is_read_only_now() {
    return gCurrentDocument->readOnly || gReadOnlyOption;
}

} // namespace

void begin_column_typing_if_marked(KeyCode key) {
    if (key != kMouseLeftDragEnd && key != kKeyAltV)
        return;
    const Mark& mark = *gCurrentMark;
    if (gColumnTyping || mark.type != MarkType::Block || mark.firstLineNo == mark.lastLineNo ||
        mark.document != gCurrentDocument || !is_one_character_wide(mark) || !lies_in_one_field(mark) ||
        is_read_only_now())
        return;
    gColumnTyping = true;
    gInfoKey = L"Key/CSMHint1";
}

bool column_typing_key(KeyCode key) {
    if (!gColumnTyping)
        return false;
    if (!is_column_key(key) || !*gCurrentMark) {
        end_column_typing();
        return false;
    }
    handle_column_key(key);
    return true;
}

void column_typing_char(wchar_t unit) {
    if (is_high_surrogate(unit)) {
        gPendingHighSurrogate = unit;
        return;
    }
    const wchar_t high = std::exchange(gPendingHighSurrogate, 0);
    if (!*gCurrentMark)
        return end_column_typing();
    apply_to_block(kNoKey, is_low_surrogate(unit) && high ? std::wstring{high, unit} : std::wstring(1, unit));
}
