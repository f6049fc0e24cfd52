#include "screen/paint/pane_caret.h"

#include "edit/services.h"
#include "macro/options/option.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/panes/pane.h"

#include <algorithm>

namespace {

constexpr UINT kSteadyBlinkMilliseconds = 100000;

// Each `set cursor off` needs its own `set cursor on`.
int gCursorOffDepth = 0;

// Known once it has been changed.
std::optional<UINT> gSystemBlinkTime;

SIZE gCaretSize{};

bool pane_has_caret() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return gEditWindow && GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCaret == gEditWindow;
}

void place_caret(const RECT& place) {
    const SIZE size{place.right - place.left, place.bottom - place.top};
    const bool remake = !pane_has_caret() || size.cx != gCaretSize.cx || size.cy != gCaretSize.cy;
    if (remake)
        CreateCaret(gEditWindow, nullptr, size.cx, size.cy);
    gCaretSize = size;
    SetCaretPos(place.left, place.top);
    if (remake)
        ShowCaret(gEditWindow);
}

// A value other than ON or OFF changes nothing.
void set_cursor(const OptionValue& value) {
    if (value.word == Switch::Other)
        return;
    gCursorOffDepth = std::max(gCursorOffDepth + (value.word == Switch::Off ? 1 : -1), 0);
    update_caret();
}

void set_caret_blink(const OptionValue& value) {
    if (value.word != Switch::Off)
        return restore_caret_blink();
    if (!gSystemBlinkTime)
        gSystemBlinkTime = GetCaretBlinkTime();
    SetCaretBlinkTime(kSteadyBlinkMilliseconds);
}

constexpr OptionAction kCaretOptions[] = {
    {L"CURSOR", set_cursor},
    {L"CARETBLINK", set_caret_blink},
};
const Registration kOptionsRegistered(kCaretOptions);

} // namespace

std::optional<RECT> caret_rectangle(const Frame& frame) {
    const Document& document = *frame.view.document;
    const auto [column, row] = frame.caretCell.value_or(
        frame.view.cursorRow ? CellPosition{document.column - frame.view.firstShownColumn, *frame.view.cursorRow}
                             : CellPosition{document.cmdColumn - document.cmdFirstShownColumn, frame.textRows});
    const std::optional<CaretShape> shape = caret_shape();
    if (!shape || gCursorOffDepth > 0 || row >= std::ssize(frame.rows) || column < 0)
        return {};
    const ScreenRow& cells = frame.rows[row];
    const int start = find_cell_at_column(cells, std::min<int>(column, std::ssize(cells) - 1));
    const int bottom = (row + 1) * row_pitch();
    return RECT{start * column_width(), bottom - shape->height(), (start + cells[start].width) * column_width(),
                bottom};
}

void update_caret() {
    const std::optional<PaintedFrame>& painted = gCurrentPane->painted;
    const bool wanted = painted && is_open(painted->frame.view.document) && GetFocus() == gMainWindow;
    if (const std::optional<RECT> place = wanted ? caret_rectangle(painted->frame) : std::nullopt)
        place_caret(*place);
    else
        destroy_caret();
}

void destroy_caret() {
    if (pane_has_caret())
        DestroyCaret();
}

void restore_caret_blink() {
    if (const auto time = std::exchange(gSystemBlinkTime, {}))
        SetCaretBlinkTime(*time);
}
