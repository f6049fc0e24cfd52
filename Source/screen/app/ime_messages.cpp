#include "screen/app/ime_messages.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "macro/options/option.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"

#include <imm.h>

#include <algorithm>

bool gTrueInline = true;
bool gImeComposing = false;
bool gImeCompositionOpen = false;
bool gImeCharRunning = false;
WORD gKeyboardLanguage = 0;
int gImeStartColumn = 0;
int gImeStartRow = 0;
LineNo gImeStartLine = -1;
int gImeInsertedLength = -1;

namespace {

constexpr WORD kKoreanLanguage = 0x12;
constexpr WORD kJapaneseLanguage = 0x11;

// Holds an input context for the length of a scope.
class InputContext {
public:
    explicit InputContext(HWND window) : window_(window), context_(ImmGetContext(window)) {}
    ~InputContext() {
        if (context_)
            ImmReleaseContext(window_, context_);
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;

    HIMC get() const { return context_; }

private:
    HWND window_;
    HIMC context_;
};

std::wstring composition_string(HIMC context, DWORD which) {
    const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    const LONG got = ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
    text.resize(static_cast<std::size_t>(std::max<LONG>(got, 0)) / sizeof(wchar_t));
    return text;
}

std::string composition_attributes(HIMC context) {
    const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPATTR, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::string attributes(static_cast<std::size_t>(bytes), '\0');
    const LONG got = ImmGetCompositionStringW(context, GCS_COMPATTR, attributes.data(), static_cast<DWORD>(bytes));
    attributes.resize(static_cast<std::size_t>(std::max<LONG>(got, 0)));
    return attributes;
}

bool read_system_composition(HWND window, LPARAM changes, ImeComposition& composition) {
    const InputContext context(window);
    if (!context.get())
        return false;
    if (changes & GCS_RESULTSTR)
        composition.result = composition_string(context.get(), GCS_RESULTSTR);
    if (changes & GCS_COMPSTR)
        composition.text = composition_string(context.get(), GCS_COMPSTR);
    composition.cursorPos = ImmGetCompositionStringW(context.get(), GCS_CURSORPOS, nullptr, 0);
    const WORD language = LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)));
    const bool japaneseAttributes = PRIMARYLANGID(language) == kJapaneseLanguage && (changes & GCS_COMPATTR);
    const TargetClause clause = composition_target_clause(
        language, changes, japaneseAttributes ? composition_attributes(context.get()) : std::string());
    composition.targetStart = clause.start;
    composition.targetEnd = clause.end;
    gImeCompositionOpen = true;
    return !composition.text.empty() || !composition.result.empty();
}

void complete_system_composition(HWND window) {
    const InputContext context(window);
    if (context.get())
        ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

// What stood at the cursor when the composition began, so that taking it out restores the line exactly.
struct InlineComposition {
    Document* document = nullptr;
    bool inCommandLine = false;
    int index = 0;
    std::wstring original;
    std::wstring composed; // the line as it stands with the composition
    bool wasModified = false;
};

std::optional<InlineComposition> gInline;

bool uses_system_window() {
    return !gTrueInline || (gCurrentDocument->formMode && !gCurrentDocument->inCommandLine);
}

void remember_start() {
    Document& document = *gCurrentDocument;
    gImeStartLine = document.inCommandLine ? -1 : document.currentLineNo;
    gImeStartColumn = document.inCommandLine ? document.cmdColumn : document.column;
    gImeStartRow = document.inCommandLine ? gTextRows : document.row;
    gImeInsertedLength = -1;
}

// A composition that runs past the right edge of the text goes on at the start of the next row, where the finished
// text will stand: past the right margin while typing reflows there, or past the pane's edge under soft wrap. The last
// column that the start row may take, or none where the composition simply runs on and the view scrolls to it.
std::optional<int> wrap_edge(const Document& document, int firstShownColumn) {
    if (document.inCommandLine || document.formMode || gVerticalTyping)
        return {};
    // Soft-wrapped rows are narrower than the wrap width.
    if (gScreenReflow != 0)
        return firstShownColumn + std::min(wrap_width() - 1, gScreenCols) - 1;
    const int paneEdge = firstShownColumn + gScreenCols - 1;
    if (gMarginsOn && gAutoReflow && gRightMargin >= firstShownColumn && gRightMargin <= paneEdge)
        return gRightMargin;
    return {};
}

// The units of the composition that stay on its start row when it wraps; none when it does not, or when the row
// below or its start is out of view.
std::optional<int> units_before_wrap(const Document& document, std::wstring_view composition, int startColumn,
                                     int firstShownColumn, bool nextRowShown) {
    const std::optional<int> edge = wrap_edge(document, firstShownColumn);
    if (!edge || !nextRowShown || startColumn < firstShownColumn)
        return {};
    int index = 0;
    for (int column = startColumn; index < length_of(composition);) {
        const Extent grapheme = next_grapheme(composition.substr(index));
        if (grapheme.units == 0 || column + grapheme.columns - 1 > *edge)
            return index;
        column += grapheme.columns;
        index += grapheme.units;
    }
    return {};
}

void draw_command_line_composition(Frame& frame, const Document& document) {
    if (frame.textRows >= std::ssize(frame.rows))
        return;
    const std::wstring_view line(document.commandLine);
    const int first = column_of_index_padded(line, gInline->index);
    const int last = column_of_index_padded(line, gInline->index + gImeInsertedLength) - 1;
    const int shown = document.cmdFirstShownColumn;
    if (last >= first)
        highlight_screen_area(frame, {first - shown, frame.textRows, last - shown, frame.textRows}, kMarked);
}

// What does not fit before the edge, and the rest of the line after it, lie over the start of the next row, and the
// caret follows the composition there. Nothing of the document changes: the row below is back once it ends.
void draw_wrapped_composition(Frame& frame, int row, int breakColumn, std::wstring_view moved, int movedWidth) {
    const int shown = frame.view.firstShownColumn;
    ScreenRow& startRow = frame.rows[row];
    ScreenRow& nextRow = frame.rows[row + 1];
    ScreenRow cells(nextRow.size());
    write_text_to_row(cells, {}, gAreaColors.text);
    const ScreenCell blank = cells.front();
    std::fill(startRow.begin() + std::min<int>(breakColumn - shown, std::ssize(startRow)), startRow.end(), blank);
    write_text_to_row(cells, moved, gAreaColors.text);
    const int covered = std::min<int>(display_width(moved), std::ssize(nextRow));
    std::copy_n(cells.begin(), covered, nextRow.begin());
    // The right half of a wide character that the moved text covers half.
    if (covered < std::ssize(nextRow) && nextRow[covered].width == 0)
        nextRow[covered] = blank;
    highlight_screen_area(frame, {0, row + 1, movedWidth - 1, row + 1}, kMarked);
    const Document& document = *frame.view.document;
    if (frame.view.cursorRow == row && document.column >= breakColumn)
        frame.caretCell = CellPosition{document.column - breakColumn, row + 1};
}

// Shown lightened and underlined, as the mark is, in the text or in the command line.
void draw_composition(Frame& frame) {
    if (!gInline || gImeInsertedLength <= 0 || frame.view.document != gInline->document)
        return;
    Document& document = *gInline->document;
    if (gInline->inCommandLine)
        return draw_command_line_composition(frame, document);
    const LineNo rowNo = gImeStartLine - frame.view.topLineNo;
    if (rowNo < 0 || rowNo >= frame.textRows)
        return;
    const int row = static_cast<int>(rowNo);
    const std::wstring_view line = line_text(document, gImeStartLine);
    if (gInline->index + gImeInsertedLength > length_of(line))
        return;
    const std::wstring_view composition = line.substr(gInline->index, gImeInsertedLength);
    const int shown = frame.view.firstShownColumn;
    const int first = column_of_index_padded(line, gInline->index);
    const std::optional<int> kept = units_before_wrap(document, composition, first, shown, row + 1 < frame.textRows);
    const int widthOnStartRow = display_width(composition.substr(0, kept.value_or(gImeInsertedLength)));
    if (widthOnStartRow > 0)
        highlight_screen_area(frame, {first - shown, row, first + widthOnStartRow - 1 - shown, row}, kMarked);
    if (kept)
        draw_wrapped_composition(frame, row, first + widthOnStartRow, line.substr(gInline->index + *kept),
                                 display_width(composition.substr(*kept)));
}

constexpr ScreenOverlay kOverlays[] = {{ScreenOverlay::Layer::Mark, draw_composition}};
const Registration kOverlaysRegistered(kOverlays);

// The composition comes and goes without a step, and the line's steps before it stay good.
void put_line_text(const InlineComposition& start, std::wstring_view text) {
    Document& document = *start.document;
    if (start.inCommandLine) {
        document.commandLine = text;
        return;
    }
    const ScopedValue noStep(gUndoSuspended, true);
    replace_line_at(document, gImeStartLine, text);
    // Nor is it an edit: the document is as modified as it was.
    document.modified = start.wasModified;
}

// The composition is where the cursor is, unless something that is no key, such as the scroll bar, moved it.
bool composition_at_cursor(const Document& document) {
    return gInline->document == &document && gInline->inCommandLine == document.inCommandLine &&
           (document.inCommandLine || document.currentLineNo == gImeStartLine);
}

// The new composition takes the old one's place; the cursor goes to the composition's own cursor.
void show_inline(const ImeComposition& composition) {
    Document& document = *gCurrentDocument;
    if (gInline && !composition_at_cursor(document))
        end_inline_composition();
    if (!gInline) {
        // Also when the input method goes on composing after a character ended the last one, the cursor moved.
        remember_start();
        const bool inCommandLine = document.inCommandLine;
        gInline = InlineComposition{&document,
                                    inCommandLine,
                                    inCommandLine ? document.cmdIndex : document.charIndex,
                                    inCommandLine ? document.commandLine : gLineBuf,
                                    {},
                                    document.modified};
        if (inCommandLine)
            gInline->index = std::min(gInline->index, length_of(gInline->original));
    }
    const InlineComposition& start = *gInline;
    const std::wstring_view original(start.original);
    // A cursor past the end of the line has the composition shown where it stands, after blanks.
    const int end = std::min(start.index, length_of(original));
    const std::wstring padding(static_cast<std::size_t>(start.index - end), L' ');
    const int room = std::max(kMaxLineUnits - length_of(original) - length_of(padding), 0);
    const std::wstring_view shown = truncated(composition.text, char_start(composition.text, room));
    put_line_text(start, concat(original.substr(0, end), padding, shown, original.substr(end)));
    gInline->composed = start.inCommandLine ? document.commandLine : std::wstring(line_text(document, gImeStartLine));
    gImeInsertedLength = length_of(shown);
    const int caretUnits = composition.cursorPos >= 0 && composition.cursorPos < gImeInsertedLength
                               ? composition.cursorPos
                               : gImeInsertedLength;
    if (start.inCommandLine) {
        document.cmdIndex = start.index + caretUnits;
        document.cmdColumn = gImeStartColumn + display_width(shown.substr(0, caretUnits));
    } else {
        const int shownBefore = document.firstShownColumn;
        cursor_to_index(start.index + caretUnits);
        // What wraps onto the next row is in view already.
        if (units_before_wrap(document, shown, gImeStartColumn, shownBefore, gImeStartRow + 1 < gTextRows))
            document.firstShownColumn = shownBefore;
    }
    gImeComposing = true;
}

// The pane that has the cursor, and so the caret.
HWND cursor_pane_window() {
    return gCurrentPane && gCurrentPane->window ? gCurrentPane->window : gEditWindow;
}

// What the system shows of a composition is in the font of the text.
void set_composition_font(HIMC context) {
    LOGFONTW font{};
    if (const HFONT text = font_slot(0).normal().handle.get())
        GetObjectW(text, sizeof(font), &font);
    ImmSetCompositionFontW(context, &font);
}

// The system's window is placed at the cursor cell, in the font of the text.
void place_composition_window(HWND window) {
    const InputContext context(window);
    if (!context.get())
        return;
    const Document& document = *gCurrentDocument;
    set_composition_font(context.get());
    POINT point{(document.column - document.firstShownColumn) * gCellWidth / 2,
                document.row * (gCellHeight + gLineGap)};
    if (document.inCommandLine)
        point = {(document.cmdColumn - document.cmdFirstShownColumn) * gCellWidth / 2,
                 gTextRows * (gCellHeight + gLineGap)};
    MapWindowPoints(cursor_pane_window(), window, &point, 1);
    COMPOSITIONFORM form{.dwStyle = CFS_POINT, .ptCurrentPos = point};
    ImmSetCompositionWindow(context.get(), &form);
}

// Below the caret, whichever way the composition is shown.
void place_candidate_window(HWND window) {
    const InputContext context(window);
    if (!context.get())
        return;
    POINT caret{};
    GetCaretPos(&caret);
    MapWindowPoints(cursor_pane_window(), window, &caret, 1);
    caret.y += 1;
    COMPOSITIONFORM form{.dwStyle = CFS_POINT, .ptCurrentPos = caret};
    ImmSetCompositionWindow(context.get(), &form);
    set_composition_font(context.get());
    CANDIDATEFORM candidate{.dwIndex = 0, .dwStyle = CFS_CANDIDATEPOS, .ptCurrentPos = caret};
    ImmSetCandidateWindow(context.get(), &candidate);
}

void type_result(std::wstring_view result) {
    for (const wchar_t unit : result)
        execute_ime_char(unit);
}

// What stands in the line of the composition now.
std::wstring composition_in_line_text() {
    const std::wstring_view composed(gInline->composed);
    if (gImeInsertedLength <= 0 || gInline->index + gImeInsertedLength > length_of(composed))
        return {};
    return std::wstring(composed.substr(gInline->index, gImeInsertedLength));
}

void on_composition(HWND window, LPARAM changes) {
    if (uses_system_window())
        return place_composition_window(window);
    const ScopedValue running(gImeCharRunning, true);
    ImeComposition composition;
    const bool read = gGetImeComposition(window, changes, composition);
    // A message that tells of the cursor alone, as some input methods send after each change, leaves the
    // composition as it stands; only the end of the composition takes it out.
    if (gInline && !(changes & (GCS_COMPSTR | GCS_RESULTSTR))) {
        composition.text = composition_in_line_text();
        if (!composition.text.empty()) {
            show_inline(composition);
            refresh_screen();
        }
        gImeCompositionOpen = false;
        return;
    }
    // With both changes the message is kept from the system, so the result is typed here or never: first, and
    // also when the new composition is already empty.
    if (read && !composition.result.empty() && (changes & GCS_COMPSTR)) {
        end_inline_composition();
        type_result(composition.result);
        remember_start();
    }
    if (read && !composition.text.empty()) {
        show_inline(composition);
        refresh_screen();
    } else {
        end_inline_composition();
    }
    gImeCompositionOpen = false;
}

constexpr OptionAction kImeOptions[] = {{L"TRUEINLINE", &gTrueInline}};
const Registration kOptionsRegistered(kImeOptions);

} // namespace

bool (*gGetImeComposition)(HWND, LPARAM, ImeComposition&) = read_system_composition;
void (*gCompleteImeComposition)(HWND) = complete_system_composition;

void complete_open_composition() {
    if (std::exchange(gImeCompositionOpen, false))
        gCompleteImeComposition(gMainWindow);
}

void complete_composition() {
    gImeCompositionOpen = false;
    gCompleteImeComposition(gMainWindow);
}

void finish_composition() {
    if (!gImeComposing && !gInline)
        return;
    complete_composition();
    if (gInline)
        end_inline_composition();
}

bool composition_in_line() {
    return gInline.has_value();
}

void end_inline_composition() {
    const std::optional<InlineComposition> start = std::exchange(gInline, std::nullopt);
    gImeComposing = false;
    gImeInsertedLength = -1;
    if (!start || !is_open(start->document))
        return;
    // From where it stands, also when the cursor has gone elsewhere; a line that holds something else by now keeps it.
    Document& document = *start->document;
    if (start->inCommandLine) {
        if (document.commandLine == start->composed) {
            document.commandLine = start->original;
            document.cmdIndex = start->index;
            document.cmdColumn = gImeStartColumn;
        }
    } else if (line_text(document, gImeStartLine) == start->composed) {
        put_line_text(*start, start->original);
        if (&document == gCurrentDocument && document.currentLineNo == gImeStartLine && !document.inCommandLine)
            cursor_to_index(start->index);
    }
    refresh_screen();
}

bool on_ime_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INPUTLANGCHANGE:
        gKeyboardLanguage = LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)));
        return gImeComposing;
    case WM_IME_STARTCOMPOSITION:
        complete_open_composition();
        remember_start();
        return gImeComposing;
    case WM_IME_ENDCOMPOSITION:
        gImeCompositionOpen = false;
        gImeCharRunning = false;
        // Also when the focus has gone: no composition stays in the line.
        end_inline_composition();
        return false;
    case WM_IME_COMPOSITION: {
        const bool hadResultAndText = (lParam & GCS_RESULTSTR) && (lParam & GCS_COMPSTR);
        on_composition(window, lParam);
        return gImeComposing || (hadResultAndText && !uses_system_window());
    }
    case WM_IME_NOTIFY:
        // The candidates are the system's to show, and from now a click or the wheel is no longer the composition's
        // to take; the composition stays in the line until its next message, or a key, takes it out.
        if (wParam == IMN_OPENCANDIDATE) {
            place_candidate_window(window);
            gImeComposing = false;
        }
        return gImeComposing;
    default: return gImeComposing;
    }
}

TargetClause composition_target_clause(WORD language, LPARAM changes, std::string_view attributes) {
    const auto is_target = [](char attribute) {
        return attribute == ATTR_TARGET_CONVERTED || attribute == ATTR_TARGET_NOTCONVERTED;
    };
    if (PRIMARYLANGID(language) == kKoreanLanguage)
        return (changes & CS_NOMOVECARET) ? TargetClause{0, 1} : TargetClause{};
    if (PRIMARYLANGID(language) != kJapaneseLanguage || !(changes & GCS_COMPATTR))
        return {};
    const auto start = std::ranges::find_if(attributes, is_target);
    if (start == attributes.end())
        return {0, static_cast<int>(attributes.size())};
    const auto end = std::find_if_not(start, attributes.end(), is_target);
    return {static_cast<int>(start - attributes.begin()), static_cast<int>(end - attributes.begin())};
}
