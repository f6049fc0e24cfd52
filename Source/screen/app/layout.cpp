// Sharing the main window out among its bars and the text, and `netscreen toggle`, which gives the text all of it.
#include "screen/app/main_window.h"

#include "StdLib/scope.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/ui/menus.h"
#include "output/services.h"
#include "screen/app/ime_messages.h"
#include "screen/app/lifetime.h"
#include "screen/bars/file_name_bar.h"
#include "screen/bars/status_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/cells/grid.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"
#include "screen/panes/scroll_bar.h"

namespace {

bool gLayingOut = false;

// What was shown before the screen was cleaned.
struct ShownBars {
    bool statusRows = false;
    bool menuBar = false;
    bool fileNameBar = false;
    bool toolbar = false;
};

std::optional<ShownBars> gBarsToRestore;

// Each bar takes its strip from the area.
RECT place_bars() {
    RECT area{};
    GetClientRect(gMainWindow, &area);
    area = place_file_name_bar(place_rebar(area));
    area.bottom = std::max(area.top, area.bottom - place_status_bar());
    return place_vertical_scroll_bar(area);
}

// Soft-wrapped rows are about to break elsewhere, and marks and undo steps count in rows.
void forget_wrapped_places() {
    if (*gCurrentMark) {
        drop_current_mark();
        show_status_text(get_message_text(L"Mark/ReflowUnmark"));
    }
    undo_free_all();
}

// A single pane too narrow for the cursor's column takes the cursor back to the first column; split panes keep it
// and scroll to it (in soft wrap the split itself moves it).
void keep_cursor_in_view() {
    if (gSplitMode == SplitMode::None && !gCurrentDocument->inCommandLine &&
        gCurrentDocument->column >= gScreenCols - 1) {
        cursor_to_column(0);
        run_entry_macro();
    }
    settle_cursor();
}

ShownBars hide_bars() {
    const ShownBars shown{.statusRows = std::exchange(gCmdMsgVisible, false),
                          .menuBar = GetMenu(gMainWindow) != nullptr,
                          .fileNameBar = gFileNameBar && IsWindowVisible(gFileNameBar),
                          .toolbar = std::exchange(gToolbarOn, false)};
    SetMenu(gMainWindow, nullptr);
    if (shown.fileNameBar)
        ShowWindow(gFileNameBar, SW_HIDE);
    if (shown.toolbar)
        recreate_toolbar();
    return shown;
}

// The menu bar that comes back is the one of now: a menu file may have been loaded in the meantime.
void show_bars(const ShownBars& shown) {
    if (shown.menuBar)
        SetMenu(gMainWindow, gMenuBar);
    if (shown.fileNameBar && gFileNameBar)
        ShowWindow(gFileNameBar, SW_SHOWNA);
    if (shown.toolbar) {
        gToolbarOn = true;
        recreate_toolbar();
    }
    gCmdMsgVisible |= shown.statusRows;
}

void cmd_netscreen_toggle() {
    if (const std::optional<ShownBars> shown = std::exchange(gBarsToRestore, std::nullopt))
        show_bars(*shown);
    else
        gBarsToRestore = hide_bars();
    layout_main_window();
}

constexpr CommandEntry kLayoutCommands[] = {{L"netscreen toggle", cmd_netscreen_toggle}};
const Registration kCommandsRegistered(kLayoutCommands);

} // namespace

void layout_main_window() {
    if (gLayingOut || !gStartupComplete || gExitDone || !gCurrentDocument || IsIconic(gMainWindow))
        return;
    const ScopedValue layingOut(gLayingOut, true);
    if (gScreenReflow) {
        // The rows are wrapped again, and must not cut a composition's line among them.
        if (composition_in_line())
            end_inline_composition();
        forget_wrapped_places();
    }
    layout_edit_area(place_bars());
    show_side_show_window();
    if (gScreenReflow == 1)
        rewrap_visible_lines(*gCurrentDocument);
    keep_cursor_in_view();
    if (in_form_mode())
        reenter_form();
    refresh_screen(Repaint::Everything);
}
