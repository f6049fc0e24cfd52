#include "screen/app/lifetime.h"

#include "StdLib/scope.h"
#include "aids/services.h"
#include "docstore/files/close.h"
#include "docstore/files/recent_files.h"
#include "docstore/recovery/autosave.h"
#include "docstore/recovery/purge.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "macro/options/option.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/menus.h"
#include "macro/variables/system_variable.h"
#include "output/services.h"
#include "screen/app/environment.h"
#include "screen/app/instances.h"
#include "screen/app/main_window.h"
#include "screen/cells/fonts.h"
#include "screen/paint/pane_caret.h"

#include <mmsystem.h>

bool gBatchMode = false;
bool gConvMode = false;
bool gNewInstance = true;
bool gStartupComplete = false;
bool gExitDone = false;
decltype(&DestroyWindow) gDestroyWindowCall = DestroyWindow;

namespace {

// CLOSEAPWINDOW: while it is off, the close box runs a macro instead.
bool gCloseBoxCloses = true;

bool gAskingToClose = false;

// False when the user wants to go on, or has yet to answer.
bool ask_about_unsaved_text() {
    if (gAskingToClose)
        return false;
    const ScopedValue asking(gAskingToClose, true);
    const ScopedValue keysWait(gInExecuteKey, true);
    return confirm_close_all();
}

void cmd_closeapp() {
    PostMessageW(gMainWindow, WM_CLOSE, 0, 0);
}

void cmd_all_quit() {
    store_cross_line_default();
    exit_qx();
}

constexpr CommandEntry kExitCommands[] = {{L"closeapp", cmd_closeapp}, {L"all quit", cmd_all_quit}};
const Registration kCommandsRegistered(kExitCommands);

constexpr OptionAction kLifetimeOptions[] = {{L"CLOSEAPWINDOW", &gCloseBoxCloses}, {L"BATCHRUN", &gBatchMode}};
const Registration kOptionsRegistered(kLifetimeOptions);

constexpr SysVarEntry kLifetimeVariables[] = {{L"NewInstance", &gNewInstance}};
const Registration kVariablesRegistered(kLifetimeVariables);

} // namespace

void exit_qx(MessageKey farewell) {
    if (std::exchange(gExitDone, true))
        return debug_trace(L"exit_qx中，但不該結束\n");
    PlaySoundW(nullptr, nullptr, 0);
    restore_caret_blink();
    // Also after autosave was switched off: a list left behind would offer copies older than the saved files.
    if (!gEdition.isConv) {
        delete_autosave();
        // Without autosave the old copies are all the user has, and stay.
        if (gAutoSaveInterval != 0)
            purge_old_autosaves();
    }
    write_recent_file_log();
    if (!farewell.empty())
        message_box(get_message_text(farewell), MB_ICONINFORMATION, L"");
    leave_instance_list();
    PostMessageW(gMainWindow, WM_CLOSE, 0, 0);
}

void on_close_request() {
    if (!gExitDone) {
        if (!gCloseBoxCloses)
            return execute_menu_macro(MacroText(L"[CloseAPWindow]"));
        if (gMacroDialogWindow)
            return;
        // Drawing ends first, at its next key.
        if (gInDrawGrid) {
            replace_stuffed_keys(kKeyEsc);
            gInDrawGrid = false;
            PostMessageW(gMainWindow, WM_CLOSE, 0, 0);
            return;
        }
        if (!ask_about_unsaved_text() && !gExitDone)
            return;
        exit_qx();
    }
    destroy_side_show_window();
    gDestroyWindowCall(gMainWindow);
}

bool may_end_session() {
    return gExitDone || gBatchMode || ask_about_unsaved_text();
}

// All else is owned by objects of static lifetime. Documents go first, while their observers are sure to be alive.
void free_all_at_exit() {
    while (gFirstDocument)
        free_document(*gFirstDocument);
    destroy_macro_dialogs();
    free_popup_menu();
    free_menu_bar();
    free_font_set();
}
