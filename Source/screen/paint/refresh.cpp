#include "screen/paint/refresh.h"

#include "StdLib/scope.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "output/services.h"
#include "screen/app/lifetime.h"
#include "screen/bars/file_name_bar.h"
#include "screen/bars/status_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/paint/display.h"
#include "screen/paint/pane_caret.h"
#include "screen/panes/pane.h"
#include "screen/panes/scroll_bar.h"

namespace {

bool gRefreshing = false;

void cmd_redraw() {
    refresh_screen(Repaint::Everything);
}

constexpr CommandEntry kRefreshCommands[] = {{L"redraw", cmd_redraw}};
const Registration kCommandsRegistered(kRefreshCommands);

} // namespace

void refresh_screen(Repaint repaint) {
    if (!gStartupComplete || gBatchMode || gExitDone || !gCurrentDocument || gRefreshing)
        return;
    const ScopedValue refreshing(gRefreshing, true);
    gCurrentPane->view = view_of(*gCurrentDocument);
    paint_pane(*gCurrentPane, repaint);
    update_caret();
    paint_other_pane(repaint);
    update_status_bar();
    set_scroll_bar_position();
    // Every move that changes the first line shown ends here: keys, the scroll bar, the mouse, pasting.
    sync_markdown_scroll();
    rebuild_table_grids();
    invalidate_file_name_bar();
    update_toolbar_states();
}
