// `adjust` and `center in margins`: each marked line's text moves sideways within the margins, a block or the cursor's
// column, without being reflowed. All placing is by display column, so Chinese text lands where Latin text would.
#include "edit/reflow/adjust.h"
#include "StdLib/dialog_items.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_job.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/reflow/adjust_ids.h"
#include "edit/reflow/margins.h"
#include "edit/undo/undo.h"
#include "macro/services.h"
#include "screen/app/main_window.h"
#include "screen/services.h"

#include <algorithm>
#include <optional>

AdjustChars gAdjustChars;

namespace {

constexpr int kMostMatchUnits = 19;
constexpr std::size_t kMostAdjustColumns = 20;
constexpr int kMostSpreadCharacters = 127;

struct Adjustment {
    wchar_t mode = L'.';
    std::wstring match; // mode ".": the text to put on the cursor's column
    int cursorColumn = 0;
    int left = 0; // the region's first and last column
    int right = kMaxLineUnits;
};

std::wstring blanks(int count) {
    return std::wstring(std::max(count, 0), L' ');
}

int start_column(const Adjustment& a, int width, int textColumn, std::wstring_view text) {
    const int regionWidth = a.right - a.left + 1;
    switch (a.mode) {
    case L'1': return gLeftMargin;
    case L'2': return gRightMargin - width + 1;
    case L'3': return gLeftMargin + (gRightMargin - gLeftMargin + 1 - width) / 2 + 1;
    case L'4': return a.left;
    case L'5': return a.right - width + 1;
    case L'6':
    case L'A': return a.left + (regionWidth - width) / 2;
    case L'7': return a.cursorColumn + width <= a.right + 1 ? a.cursorColumn : textColumn;
    // Past the region's end the text ends at it, as for 9 and ".": the region keeps its width.
    case L'8': return std::min(a.cursorColumn, a.right) - width + 1;
    case L'9': {
        const int centred = a.cursorColumn - width / 2;
        return centred + width > a.right + 1 ? a.right + 1 - width : centred;
    }
    default: break;
    }
    const std::size_t at = text.find(a.match);
    int start = at == text.npos ? a.cursorColumn - width : a.cursorColumn - display_width(text.substr(0, at));
    return start + width > a.right + 1 ? a.right + 1 - width : start;
}

// B spreads the characters with equal gaps and a margin at both ends; C from edge to edge.
std::wstring spread(std::wstring_view text, wchar_t mode, int regionWidth) {
    std::vector<std::wstring_view> characters;
    int width = 0;
    for (int i = 0; i < length_of(text) && characters.size() < kMostSpreadCharacters;) {
        const Extent g = next_grapheme(slice(text, i));
        const std::wstring_view c = slice(text, i, i + std::max(g.units, 1));
        if (c != L" " && c != L"　") {
            characters.push_back(c);
            width += g.columns;
        }
        i += std::max(g.units, 1);
    }
    const int k = static_cast<int>(characters.size());
    if (k == 0)
        return {};
    if (mode == L'C' && k == 1)
        return std::wstring(characters[0]);
    const int room = std::max(regionWidth - width, 0);
    const int gap = mode == L'B' ? room / (k + 1) : room / std::max(k - 1, 1);
    std::wstring spread = mode == L'B' ? blanks(room % (k + 1) / 2) : L"";
    for (int i = 0; i < k; ++i) {
        if (mode == L'B' || i > 0)
            spread += blanks(gap);
        spread += characters[i];
    }
    return spread;
}

// Places the text of one line; lines that end before the region stay as they are.
std::wstring adjusted_line(std::wstring_view line, const Adjustment& a, bool wholeLine) {
    const int leftIndex = wholeLine ? 0 : index_at_column(line, a.left);
    if (leftIndex >= length_of(line))
        return std::wstring(line);
    const int rightIndex = wholeLine ? length_of(line) : index_at_column(line, a.right + 1);
    const std::wstring_view region = slice(line, leftIndex, rightIndex);
    const std::wstring_view text = trim_blanks(region);
    if (text.empty())
        return std::wstring(line);
    const std::wstring_view before = slice(line, 0, leftIndex);
    const std::wstring_view after = slice(line, rightIndex);
    const int regionStart = display_width(before);
    std::wstring placed;
    if (a.mode == L'B' || a.mode == L'C') {
        placed = concat(before, spread(text, a.mode, a.right - a.left + 1));
    } else {
        const int textColumn = regionStart + display_width(slice(region, 0, static_cast<int>(region.find(text))));
        const int width = display_width(text);
        const int start = std::max(start_column(a, width, textColumn, text), regionStart);
        placed = concat(before, blanks(start - regionStart), text);
    }
    // The region keeps its width, so that what follows it, such as a cell's border, stays where it was.
    if (!after.empty())
        placed += concat(blanks(a.right + 1 - display_width(placed)), after);
    placed.resize(last_non_blank(placed) + 1);
    return placed;
}

// Each ideographic space in the columns is two blanks, which can move; those outside stay as they are.
std::wstring widen_ideographic_spaces(std::wstring_view line, int left, int right) {
    std::wstring widened;
    int column = 0;
    for (int i = 0; i < length_of(line);) {
        const Extent g = next_grapheme(slice(line, i));
        const std::wstring_view c = slice(line, i, i + std::max(g.units, 1));
        widened += c == L"　" && column >= left && column + 1 <= right ? std::wstring_view(L"  ") : c;
        column += g.columns;
        i += std::max(g.units, 1);
    }
    return widened;
}

std::optional<wchar_t> mode_of(std::wstring_view argument) {
    if (argument.size() == 1) {
        const wchar_t mode = to_upper(argument[0]);
        if (is_digit(mode) || (mode >= L'A' && mode <= L'C'))
            return mode;
    }
    return std::nullopt;
}

std::wstring match_of(std::wstring_view argument) {
    if (argument == L"$$space##")
        return L" ";
    if (argument.size() == 5 && argument.starts_with(L"$$") && argument.ends_with(L"##"))
        return std::wstring(argument.substr(2, 1));
    return std::wstring(truncated(argument, kMostMatchUnits));
}

bool holds_cursor(const Mark& mark, const Document& document) {
    const LineNo lineNo = document.currentLineNo;
    if (!mark.is_in(&document) || !mark.covers_line(lineNo))
        return false;
    switch (mark.type) {
    case MarkType::Block: return mark.covers_column(document.column);
    case MarkType::Character:
        return (lineNo > mark.firstLineNo || document.charIndex >= mark.firstIndex) &&
               (lineNo < mark.lastLineNo || document.charIndex <= mark.lastIndex);
    default: return true;
    }
}

bool is_cell_mode(wchar_t mode) {
    return mode >= L'A' && mode <= L'C';
}

// A block over the current field, in form mode or in the table at the cursor.
std::optional<Mark> current_field_block(Document& document) {
    if (!in_form_mode()) {
        // Entered for the while only, the form leaves the cursor where it is.
        const SavedCursor kept = save_cursor();
        force_form();
        restore_cursor(kept);
    }
    if (!in_form_mode())
        return std::nullopt;
    return Mark{.type = MarkType::Block,
                .document = &document,
                .firstLineNo = gCurrentFieldBox.top_line,
                .lastLineNo = gCurrentFieldBox.bottom_line,
                .firstColumn = gCurrentFieldBox.left_column,
                .lastColumn = gCurrentFieldBox.right_column};
}

bool require_margins() {
    if (!gMarginsOn)
        gErrorKey = L"Mark/RequireLineMargin";
    return gMarginsOn;
}

// The region, or none with the reason pending. The mark's lines are those adjusted.
bool choose_region(Adjustment& a, Mark& mark) {
    const Document* document = gCurrentDocument;
    if (!mark.is_in(document)) {
        gErrorKey = L"Mark/RequireAny";
        return false;
    }
    switch (a.mode) {
    case L'1':
    case L'2':
    case L'3':
        if (!gMarginsOn) {
            gErrorKey = L"Mark/RequireLineMargin";
            return false;
        }
        mark.type = MarkType::Line;
        return true;
    case L'4':
    case L'5':
    case L'6':
        if (mark.type != MarkType::Block) {
            gErrorKey = L"Mark/RequireBlock";
            return false;
        }
        break;
    case L'A':
    case L'B':
    case L'C':
        // Spreading over the whole line would put thousands of blanks before its text: a line's room is the margins'.
        if (mark.type == MarkType::Line) {
            if (!require_margins())
                return false;
            a.left = gLeftMargin, a.right = gRightMargin;
            return true;
        }
        break;
    default:
        if (mark.type == MarkType::Block && !mark.covers_column(a.cursorColumn)) {
            gErrorKey = L"Mark/CursorOutOfRange";
            return false;
        }
    }
    if (mark.type != MarkType::Line)
        a.left = mark.firstColumn, a.right = mark.lastColumn;
    return true;
}

// A line mark adjusts whole lines, a block or a mark of one line its columns; a character mark over several lines
// gives no region.
bool gives_region(const Mark& mark) {
    return mark.type != MarkType::Character || mark.line_count() == 1;
}

// A mark within the cell at the cursor, or over its lines.
bool marks_current_field() {
    const Mark& mark = *gCurrentMark;
    if (!in_form_mode() || !mark.is_in(gCurrentDocument))
        return false;
    if (mark.isField)
        return find_field_at(mark.firstColumn, mark.firstLineNo) == gCurrentField;
    return mark_within_current_field();
}

void adjust_marked_lines(std::wstring_view argument);

void cmd_adjust(const CommandArgs& args) {
    const ScopedValue inText(gCurrentDocument->inCommandLine, false);
    const std::wstring_view argument = args.rest(1);
    if (argument.empty()) {
        // The menu of the modes.
        call_command(L"popupmenu", {L"adjust.pop"});
        return;
    }
    // In a table the marked text of the cell is adjusted in the cell's own lines, between the cell's edges; A, B and
    // C find their cell themselves.
    const std::optional<wchar_t> mode = mode_of(argument);
    std::optional<FieldJob> job;
    if (!(mode && is_cell_mode(*mode)) && marks_current_field()) {
        job.emplace();
        mark_into_field_job();
    }
    adjust_marked_lines(argument);
}

void adjust_marked_lines(std::wstring_view argument) {
    Document& document = *gCurrentDocument;
    Adjustment a;
    a.cursorColumn = document.column;
    if (const auto mode = mode_of(argument)) {
        a.mode = *mode;
        if (a.mode == L'0') {
            fail_syntax(L"[adjust]");
            return;
        }
    } else {
        a.match = match_of(argument);
    }
    // A cell's text goes within the mark that holds the cursor, else within the current field.
    const bool wasInForm = in_form_mode();
    const ScopeExit leaveForm([wasInForm] {
        if (!wasInForm)
            leave_form();
    });
    std::optional<Mark> field;
    if (is_cell_mode(a.mode) && !holds_cursor(*gCurrentMark, document)) {
        field = current_field_block(document);
        if (!field)
            return void(gErrorKey = L"Mark/RequireTableBlock");
    }
    Mark& mark = field ? *field : *gCurrentMark;
    // Aligning on a text needs no mark, and without one it has nothing to do.
    if (a.mode == L'.' && !mark.is_in(&document))
        return;
    if (!choose_region(a, mark) || !gives_region(mark))
        return;
    const bool wholeLine = mark.type == MarkType::Line && !is_cell_mode(a.mode);
    const SavedCursor cursor = save_cursor();
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        std::wstring line(line_text(document, lineNo));
        if (a.mode != L'.')
            line = wholeLine ? replace_all(line, L"　", L"  ") : widen_ideographic_spaces(line, a.left, a.right);
        const std::wstring placed = adjusted_line(line, a, wholeLine);
        if (placed != line_text(document, lineNo))
            replace_line_at(document, lineNo, placed);
    }
    restore_cursor(cursor);
    load_working_line();
    update_status_bar();
}

void cmd_center_in_margins() {
    run_text(MacroText(L"[adjust 3]"));
}

// "on" and "off" switch it for a while, and any other single word changes nothing; characters and columns set it;
// nothing takes the character at the cursor.
void set_adjust_option(const OptionValue& value) {
    AdjustChars& adjust = gAdjustChars;
    if (value.word_count() == 1) {
        if (value.word != Switch::Other)
            adjust.on = value.word == Switch::On && !adjust.columns.empty();
        return;
    }
    if (value.word_count() < 1) {
        const std::wstring_view here = slice(gLineBuf, gCurrentDocument ? gCurrentDocument->charIndex : 0);
        adjust.chars = std::wstring(slice(here, 0, std::max(next_grapheme(here).units, 1)));
        adjust.columns = {gCurrentDocument ? gCurrentDocument->column : 0};
        adjust.on = true;
        return;
    }
    adjust.chars = std::wstring(truncated(unquoted(value.args.token(2)), kMostMatchUnits));
    adjust.columns.clear();
    for (const std::wstring_view word : split(replace_all(value.args.rest(3), L"]", L" "), L' '))
        if (const auto column = eval_number(word); column && *column >= 1 && adjust.columns.size() < kMostAdjustColumns)
            adjust.columns.push_back(*column - 1);
    adjust.on = !adjust.columns.empty();
}

// The column that the word before the cursor is to end on.
int target_column(const std::vector<int>& columns, int cursorColumn) {
    if (columns.size() == 1 || columns.front() >= cursorColumn)
        return columns.front();
    if (cursorColumn < columns.back())
        for (const int column : columns)
            if (column >= cursorColumn)
                return column;
    return columns.back();
}

int word_start(std::wstring_view line, int end) {
    int start = end;
    while (start > 0) {
        const int previous = grapheme_start(line, start - 1);
        const auto glyph = classify_box_char(line[previous]);
        if (line[previous] == L' ' || (glyph && glyph->position == BoxPosition::Vertical))
            break;
        start = previous;
    }
    return start;
}

// The dialog shows five columns and takes the characters of a list of up to 18.
constexpr int kDialogColumns = 5;
constexpr int kDialogCharUnits = 18;
constexpr int kDialogNumberUnits = 9;
constexpr int kLastAdjustColumn = 16379;

void enable_adjust_edits(HWND dialog, bool on) {
    enable(dialog, IDC_ADJUST_CHARS, on);
    for (int k = 0; k < kDialogColumns; ++k)
        enable(dialog, IDC_ADJUST_COLUMN1 + k, on);
}

void read_adjust_dialog(HWND dialog) {
    AdjustChars& adjust = gAdjustChars;
    adjust.on = !ticked(dialog, IDC_ADJUST_OFF);
    if (!adjust.on)
        return;
    adjust.chars = control_text(dialog, IDC_ADJUST_CHARS, kDialogCharUnits);
    adjust.columns.clear();
    for (int k = 0; k < kDialogColumns && !adjust.chars.empty(); ++k) {
        const std::wstring number = control_text(dialog, IDC_ADJUST_COLUMN1 + k, kDialogNumberUnits);
        if (number.empty())
            break;
        const int column = to_int(number);
        if (column >= 1 && column <= kLastAdjustColumn)
            adjust.columns.push_back(column - 1);
    }
    adjust.on = !adjust.columns.empty();
}

void cmd_setadjust() {
    if (!gBatchMode)
        DialogBoxParamW(gInstance, L"QX_ADJUSTCHAR", gMainWindow, adjust_char_dialog_proc, 0);
}

constexpr CommandEntry kAdjustCommands[] = {
    {L"adjust", cmd_adjust, kChangesDocument},
    {L"center in margins", cmd_center_in_margins},
    {L"setadjust", cmd_setadjust},
};
const Registration kCommandsRegistered(kAdjustCommands);

constexpr OptionAction kAdjustOptions[] = {{L"ADJUSTCHAR", set_adjust_option}};
const Registration kOptionsRegistered(kAdjustOptions);

} // namespace

void adjust_while_typing(std::wstring_view typed) {
    const AdjustChars& adjust = gAdjustChars;
    if (!adjust.on || adjust.columns.empty() || typed.empty() || !adjust.chars.starts_with(typed))
        return;
    Document& document = *gCurrentDocument;
    const int cursor = document.charIndex;
    const int cursorColumn = document.column;
    const std::wstring line = gLineBuf;
    const int last = adjust.columns.back();
    if (last < cursorColumn && slice(line, index_at_column(line, last)).starts_with(adjust.chars.substr(0, 1)))
        return;
    const int target = target_column(adjust.columns, cursorColumn);
    const int start = word_start(line, std::min(cursor, length_of(line)));
    const std::wstring_view word = slice(line, start, cursor);
    const int width = display_width(word);
    const int newStart = target - width + 1;
    if (newStart < 0)
        return;
    std::wstring placed = concat(slice(line, 0, start), blanks(width), slice(line, cursor));
    const int padding = newStart - display_width(placed);
    if (padding > 0)
        placed += blanks(padding);
    replace_column_range(placed, index_at_column(placed, newStart), word);
    placed.resize(last_non_blank(placed) + 1);
    undo_begin();
    gLineBuf = placed;
    store_line();
    cursor_to_column(target + 1);
}

INT_PTR CALLBACK adjust_char_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    const AdjustChars& adjust = gAdjustChars;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_ADJUST_CHARS, EM_LIMITTEXT, kDialogCharUnits, 0);
        SetDlgItemTextW(dialog, IDC_ADJUST_CHARS, adjust.chars.c_str());
        for (int k = 0; k < kDialogColumns && k < std::ssize(adjust.columns); ++k)
            SetDlgItemInt(dialog, IDC_ADJUST_COLUMN1 + k, adjust.columns[k] + 1, FALSE);
        tick(dialog, IDC_ADJUST_OFF, !adjust.on);
        enable_adjust_edits(dialog, adjust.on);
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ADJUST_OFF: enable_adjust_edits(dialog, !ticked(dialog, IDC_ADJUST_OFF)); return TRUE;
        case IDOK: read_adjust_dialog(dialog); [[fallthrough]];
        case IDCANCEL: EndDialog(dialog, LOWORD(wParam)); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
