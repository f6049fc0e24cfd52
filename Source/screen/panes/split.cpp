// `split screen`, `zoom window` and `next window`: one pane, or two.
#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/system_variable.h"
#include "output/services.h"
#include "screen/app/main_window.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"
#include "screen/paint/pane_caret.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"

namespace {

// "v" side by side, "h" one above the other; else the way it is not split now.
SplitMode wanted_mode(std::wstring_view text) {
    const std::wstring_view trimmed = trim_end(text);
    const wchar_t last = trimmed.empty() ? L' ' : trimmed.back();
    if (last == L'v' || last == L'V')
        return SplitMode::SideBySide;
    if (last == L'h' || last == L'H')
        return SplitMode::Stacked;
    return gSplitMode == SplitMode::SideBySide ? SplitMode::Stacked : SplitMode::SideBySide;
}

// Both panes begin where the cursor is, the first one current.
void start_panes() {
    EditPane& first = first_pane();
    EditPane& second = second_pane();
    for (EditPane* pane : {&first, &second}) {
        pane->document = gCurrentDocument;
        pane->cursor = cursor_of(*gCurrentDocument);
        pane->charIndex = gCurrentDocument->charIndex;
        pane->view = view_of(*gCurrentDocument);
        pane->view.cursorRow.reset();
        pane->painted.reset();
    }
    destroy_caret();
    gCurrentPane = &first;
    gEditWindow = first.window;
}

// In soft wrap a cursor beyond the first pane's width goes to the first column, where it stays in a wrapped row.
void keep_cursor_in_first_pane() {
    Document& document = *gCurrentDocument;
    if (!gScreenReflow || document.inCommandLine || document.column < gScreenCols)
        return;
    cursor_to_column(0);
    run_entry_macro();
    refresh_screen(Repaint::Everything);
}

// The side-show panel takes the second pane's place, so while it is shown beside the text the split stays as it is.
void cmd_split_screen(const CommandArgs& args) {
    if (gSideShowOpen && gSplitMode != SplitMode::None)
        return;
    const SplitMode mode = wanted_mode(args.text);
    if (!gCurrentDocument || mode == gSplitMode)
        return;
    EditPane& second = second_pane();
    if (!second.window)
        second.window = create_pane_window(gMainWindow, {});
    gSplitMode = mode;
    start_panes();
    layout_main_window();
    keep_cursor_in_first_pane();
    InvalidateRect(gMainWindow, nullptr, FALSE);
}

void cmd_zoom_window() {
    if (gSplitMode == SplitMode::None)
        return;
    destroy_caret();
    EditPane& second = second_pane();
    DestroyWindow(std::exchange(second.window, nullptr));
    second.painted.reset();
    second.document = nullptr;
    gSplitMode = SplitMode::None;
    gCurrentPane = &first_pane();
    gEditWindow = first_pane().window;
    first_pane().painted.reset();
    layout_main_window();
}

void cmd_next_window() {
    if (EditPane* pane = other_pane())
        switch_pane(*pane);
    else
        run_macro(L"[e]");
}

std::wstring var_WindowType() {
    const bool first = gCurrentPane == &first_pane();
    switch (gSplitMode) {
    case SplitMode::SideBySide: return first ? L"LEFT" : L"RIGHT";
    case SplitMode::Stacked: return first ? L"UP" : L"DOWN";
    default: return L"FULL";
    }
}

bool var_InSplitWindow() {
    return gSplitMode != SplitMode::None;
}

constexpr CommandEntry kSplitCommands[] = {
    {L"split screen", cmd_split_screen},
    {L"zoom window", cmd_zoom_window},
    {L"next window", cmd_next_window},
};
const Registration kCommandsRegistered(kSplitCommands);

constexpr SysVarEntry kSplitVariables[] = {
    {L"WindowType", var_WindowType},
    {L"InSplitWindow", var_InSplitWindow},
};
const Registration kVariablesRegistered(kSplitVariables);

} // namespace
