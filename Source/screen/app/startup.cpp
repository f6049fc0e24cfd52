#include "screen/app/startup.h"

#include "StdLib/registration.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/files/close.h"
#include "docstore/files/file_groups.h"
#include "docstore/files/file_options.h"
#include "docstore/files/open.h"
#include "docstore/files/recent_files.h"
#include "docstore/files/save.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/ui/command_line.h"
#include "output/services.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/ime_messages.h"
#include "screen/app/instances.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/app/placement.h"
#include "screen/bars/file_name_bar.h"
#include "screen/bars/status_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/cells/display_settings.h"
#include "screen/cells/fonts.h"
#include "screen/cells/print_fonts.h"
#include "screen/cells/screen_model.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"

#include <ole2.h>
#include <versionhelpers.h>

unsigned gSarnokDocFormat = 0;
bool gInitDone = false;

namespace {

// The document that the command line named, which stays current when a file group opens others.
Document* gCommandLineDocument = nullptr;

void forget_command_line_document(Document& document) {
    if (gCommandLineDocument == &document)
        gCommandLineDocument = nullptr;
}

constexpr DocumentObserver kStartupObservers[] = {{forget_command_line_document}};
const Registration kObserversRegistered(kStartupObservers);

void trace_init_step(std::wstring_view name) {
    debug_trace(L"\u3000%s\n", name);
}

void InitApplication() {
    debug_trace(L"InitApplication\n");
    load_cell_sizes();
    debug_trace(L"  init_system_command ()\n");
    load_cross_line_default();
    debug_trace(L"  Create Main Window\n");
    const WindowPlace place = stored_window_place();
    gWindowState = place.maximised ? WindowState::Maximised : WindowState::Small;
    create_main_window(place.rectangle);
    if (!gBatchMode && !gConvMode) {
        debug_trace(L"  Create Fname Window\n");
        create_file_name_bar(gMainWindow);
    }
    debug_trace(L"  Create Edit Window\n");
    gEditWindow = create_edit_pane(gMainWindow);
    debug_trace(L"  Font_Install ()\n");
    Font_Install();
    if (!gBatchMode)
        ShowWindow(gMainWindow, place.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    debug_trace(L"  viewer_launch ()\n");
    if (!gBatchMode && !gConvMode)
        create_side_show_window();
    // Waking the text services can take seconds, so the window comes first.
    when_idle([] { ime_set_native_mode(false); });
}

void init_system() {
    trace_init_step(L"init_system");
    OleInitialize(nullptr);
    gSarnokDocFormat = RegisterClipboardFormatW(L"SarnokDoc");
    DeleteFileW(temp_path(L"topDir.qx_").c_str());
    init_reflow_rules();
    read_current_print_section();
    read_recent_file_log();
}

// Composing in the line is unreliable before Windows 10.
void choose_inline_composition() {
    constexpr IniKey kTrueInLine{L"SET", L"TrueInLine"};
    if (!ini_get_string(kTrueInLine).empty())
        return;
    const bool inLine = IsWindows10OrGreater();
    ini_write_int(kTrueInLine, inLine);
    run_macro(inLine ? L"[set trueinline ON]" : L"[set trueinline OFF]");
}

void load_colour_profile() {
    if (const std::wstring profile = program_path(L"setcolor.pro");
        path_exists(profile) && call_command(L"m", {profile}))
        run_macro(L"[preload]");
}

// False leaves the reason pending.
bool load_startup_profile() {
    // The profile's commands need a current document before any is open. This one stays outside the ring.
    Document blank;
    blank.fileName = L"NULL";
    append_line(blank, {});
    make_current(blank);
    const ScopeExit dropBlank([&blank] {
        for (Document** document : {&gCurrentDocument, &gLastDocument})
            if (*document == &blank)
                *document = gFirstDocument;
    });

    choose_inline_composition();
    trace_init_step(L"do_macro");
    // Whoever chose to open the profile at an error needs the editor to mend it.
    if (!load_profile(gProgramArguments.profile) && !gProfileErrorToOpen)
        return false;
    gErrorKey = {};
    load_colour_profile();
    // The bars were made while the profiles were read, before all the buttons' macros were defined.
    if (gToolbarOn)
        recreate_toolbar();
    show_pending_message();
    return true;
}

void open_noname() {
    gNonameDocument = open_document(L"NONAME");
    if (gDocumentCount == 0)
        return exit_qx(gErrorKey);
    add_command_history(L"e noname");
}

// False when it failed, which the user has been told.
bool open_named_file(const std::wstring& name) {
    const std::wstring command = contains(name, L' ') ? formatted(L"e \"%s\"", name) : concat(L"e ", name);
    debug_trace(L"[%s]\n", command);
    const Document* document = open_document(name);
    gCommandLineDocument = const_cast<Document*>(document);
    add_command_history(command);
    if (!error_pending() || gExitDone)
        return true;
    message_box(get_message_text(std::exchange(gErrorKey, {})), MB_ICONINFORMATION, L"");
    return document != nullptr;
}

void open_first_document() {
    const std::wstring name = gProgramArguments.fileName;
    const bool failed = !name.empty() && !open_named_file(name);
    if (!gExitDone && (failed || gDocumentCount == 0))
        open_noname();
    if (gCurrentDocument && gTwoFileColour && gFirstColourFile.empty())
        gFirstColourFile = gCurrentDocument->fileName;
}

// False when it names a command that is not defined yet: `autoexec` may still define it.
bool try_direct_command(std::wstring_view command) {
    trace_init_step(L"DirectCommand");
    const ScopedValue noErrorBox(gQuietMacro, true);
    run_macro(command);
    if (gErrorKey != L"Process/NoSuchCommnad")
        return true;
    gErrorKey = {};
    return false;
}

void run_arrival_macro() {
    const MacroText autoexec = std::exchange(gPendingAutoexec, {});
    if (gNewInstance && !autoexec.empty()) {
        trace_init_step(L"[autoexec]");
        run_text(autoexec);
    } else {
        trace_init_step(L"[visitagain]");
        run_macro_quiet(L"[visitagain]");
    }
}

void run_startup_macros() {
    const std::wstring command = gProgramArguments.directCommand;
    const bool commandDone = command.empty() || try_direct_command(command);
    if (gExitDone)
        return;
    trace_init_step(L"Disp_Screen");
    update_status_items();
    // An error left pending would fail the first command of the next macro.
    if (error_pending())
        show_pending_message();
    run_arrival_macro();
    if (!commandDone) {
        trace_init_step(L"DirectCommand again");
        run_macro(command);
    }
}

void empty_command_line(Document& document) {
    document.commandLine.clear();
    document.cmdIndex = document.cmdColumn = document.cmdFirstShownColumn = 0;
}

// Margins that a start-up macro has set are meant for every document that has none of its own.
void spread_margins() {
    for (Document* document : open_documents()) {
        if (!std::exchange(document->marginsOn, true))
            document->marginsCommand =
                formatted(L"[set margins %d %d %d]", gLeftMargin + 1, gRightMargin + 1, gParaMargin + 1);
    }
    gMarginsOn = true;
}

void update_print_codes_once() {
    constexpr IniKey kDone{L"SET", L"GENFONTLIST"};
    debug_trace(L"ModifyPntCode\n");
    if (ini_get_string(kDone).starts_with(L'1'))
        return;
    run_macro_quiet(L"[update_pntcode]");
    ini_write_int(kDone, 1);
}

// A handed-over command line brings only the group that it names, and a user profile named with "/U=" none.
void load_startup_file_group() {
    gStartupFileGroup = gProgramArguments.fileGroup;
    if (!gStartupFileGroup.empty()) {
        debug_trace(L"LoadGroup from command line\n");
        load_file_group(gStartupFileGroup, gCommandLineDocument);
    } else if (gAutoLoadGroup && gFileNameBar && gNewInstance && gInstanceNdx == 1 &&
               gProgramArguments.userProfile == L"NULL") {
        debug_trace(L"LoadGroup\n");
        load_file_group(std::nullopt, gCommandLineDocument);
    }
}

// False when the program is ending instead.
bool init_process() {
    trace_init_step(L"init_screen");
    init_screen();
    init_system();
    trace_init_step(L"init_set");
    if (!load_startup_profile())
        exit_qx(std::exchange(gErrorKey, {}));
    trace_init_step(L"init_mouse");
    return !gExitDone;
}

} // namespace

void do_init() {
    debug_trace(L"do_init\n");
    if (gNewInstance && !init_process())
        return;
    if (enable_big5_table())
        trace_init_step(L"GenBig5ConvTable");
    open_first_document();
    if (gExitDone)
        return;

    const int rightMargin = gRightMargin;
    run_startup_macros();
    if (gExitDone)
        return;
    empty_command_line(*gCurrentDocument);
    if (gAutoConvert) {
        trace_init_step(L"Auto Convert");
        convert_open_documents();
    }
    load_startup_file_group();
    gAutoSaveReady = !gBatchMode && !gEdition.isConv;
    // Every start looks: a later instance may find the copies of one that was killed.
    if (gNewInstance && !gEdition.isConv) {
        trace_init_step(L"check_autosave");
        if (check_autosave_recovery())
            refresh_screen();
    }
    if (gRightMargin != rightMargin)
        spread_margins();
    if (gNewInstance && gInstanceNdx == 1 && !gBatchMode)
        start_news_thread();

    trace_init_step(L"Disp_Screen 2");
    show_pending_message();
    if (gProfileErrorToOpen) {
        open_profile_at_error();
    } else {
        trace_init_step(L"GetFormsInfo");
        rebuild_table_grids();
    }
    gInitDone = true;
}

void start_editor() {
    InitApplication();
    do_init();
    if (gExitDone)
        return;
    generate_print_font_ini();
    update_print_codes_once();
    enter_instance_list();
    gStartupComplete = true;
    complete_open_composition();
    layout_main_window();
    if (!gBatchMode)
        SetFocus(gMainWindow);
    run_macro(L"[autorun]");
    show_pending_message();
}
