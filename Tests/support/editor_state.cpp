#include "support/editor_state.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/files/close.h"
#include "docstore/files/file_commands.h"
#include "docstore/files/file_names.h"
#include "docstore/files/file_options.h"
#include "docstore/files/load.h"
#include "docstore/files/open.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/recovery/backup.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/services.h"
#include "macro/interpreter/macro_error.h"
#include "macro/services.h"
#include "macro/variables/variables.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/instances.h"
#include "screen/app/startup.h"
#include "screen/services.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const KeptGlobals kFolders(gProgramDir, gUserDir, gTempDir, gDocumentsDir, gDesktopDir, gMainIniFile, gMessageFile);
const KeptGlobals kDocumentState(gTabExpand, gLoadTabWidth, gLongLineMet, gBig5TableEnabled, gUnmappedMet);
const KeptGlobals kFiles(gDefaultEncoding, gAnsiExtensions, gAutoConvert, gSaveWithoutCr, gProtectedDrives, gExist,
                         gLargestFileMb, gOnlyPseudoLeft, gFollowPath, gTwoFileColour, gFirstColourFile);
const KeptGlobals kMessages(gErrorKey, gInfoKey, gErrorContext);
const KeptGlobals kDefinitions(gDefMacros, gOpenFileMacros, gTimedMacros, gXdefs, gKeyTable, gLoadedProfiles);
const KeptGlobals kInterpreter(gDocumentChanged, gTypedCommand, gHookNextCommand, gAbortRunRequest, gDebugStepMode,
                               gPendingAutoexec, gProfileErrorToOpen, gRunningKeyText);
const KeptGlobals kEditing(gTypingMode, gVerticalTyping, gCaretOff, gShortCaretHeight, gGoalColumn, gUndoEnabled,
                           gUserActionStart, gScreenReflow);
const KeptGlobals kMargins(gMarginsOn, gLeftMargin, gRightMargin, gParaMargin);
const KeptGlobals kProgram(gExitDone, gNewInstance, gConvMode, gInstanceNdx, gProgramArguments, gProductTitle, gEdition,
                           gCaption, gStatusWidths, gCmdMsgVisible);
const KeptGlobals kResults(gString, gLen, gResult, gSearchFound, gError, gPushButton, gWaitKey, gInputChar);

void clear_shown_texts() {
    call_command(L"message");
    show_hint({});
    show_notice({});
}

// The backup settings are read once from QX.INI, which each test begins without.
void read_default_backup_settings() {
    ini_delete_section(L"AUTOBACKUP");
    load_backup_settings();
}

constexpr TestReset kResets[] = {{clear_shown_texts}, {free_user_variables}, {read_default_backup_settings}};
const Registration kResetsRegistered(kResets);

std::wstring test_folder(std::wstring_view name) {
    return fs::temp_directory_path() / L"tavolex-tests" / name;
}

// Creating and removing folders is slow, and most tests leave them empty.
void empty_folder(const std::wstring& folder) {
    if (!is_existing_folder(folder))
        fs::create_directories(folder);
    else if (fs::is_empty(folder))
        return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        fs::remove_all(entry);
}

void reset_folders() {
    SetCurrentDirectoryW(gProgramDir.c_str());
    for (const std::wstring& folder : {gUserDir, gTempDir, gDocumentsDir, gDesktopDir, scratch_folder()})
        empty_folder(folder);
    SetCurrentDirectoryW(scratch_folder().c_str());
}

bool gWindowClosed = false;

BOOL WINAPI note_window_closed(HWND) {
    gWindowClosed = true;
    return TRUE;
}

// Whatever the bars take, the text gets the same room.
void fit_window_to_grid() {
    if (IsZoomed(gMainWindow) || IsIconic(gMainWindow))
        ShowWindow(gMainWindow, SW_SHOWNORMAL);
    layout_main_window();
    if (gScreenCols == kTestColumns && gTotalRows == kTestRows)
        return;
    RECT window{};
    RECT pane{};
    GetWindowRect(gMainWindow, &window);
    GetClientRect(gEditWindow, &pane);
    const int width = window.right - window.left - pane.right + kTestColumns * gCellWidth / 2;
    const int height = window.bottom - window.top - pane.bottom + kTestRows * (gCellHeight + gLineGap);
    SetWindowPos(gMainWindow, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// Keys, a close request or work that the last test left waiting.
void drop_waiting_messages() {
    const ScopedValue ending(gExitDone, true);
    pump_messages();
    gWindowClosed = false;
}

void start_test_editor() {
    wchar_t program[MAX_PATH];
    gProgramDir = folder_of({program, GetModuleFileNameW(nullptr, program, MAX_PATH)});
    gUserDir = test_folder(L"personal");
    gTempDir = test_folder(L"temp");
    gDocumentsDir = test_folder(L"documents");
    gDesktopDir = test_folder(L"desktop");
    gMainWindowClass = L"QX under test";
    gDestroyWindowCall = note_window_closed;
    reset_folders();
    if (!prepare_environment())
        throw std::runtime_error("The editor has no personal folder.");
    ini_write_int({L"SET", L"WindowX"}, 0);
    ini_write_int({L"SET", L"WindowW"}, 800);
    ini_write_int({L"SET", L"WindowH"}, 600);
    start_editor();
    pump_messages();
}

std::vector<std::function<void()>> start_and_take_snapshots() {
    start_test_editor();
    // The shipped profile gives margins to every document; a test that wants them sets them.
    gDefaultLeftMargin = gDefaultParaMargin = 0;
    gDefaultRightMargin = kMaxLineUnits;
    run_macro(L"[set margins off]");
    gLeftMargin = gParaMargin = 0;
    gRightMargin = kNoRightMargin;
    for (const OptionAction& option : registered_rows<OptionAction>())
        if (bool* const* flag = std::get_if<bool*>(&option.apply))
            KeptGlobals::keep(**flag);
        else if (int* const* word = std::get_if<int*>(&option.apply))
            KeptGlobals::keep(**word);
    std::vector<std::function<void()>> restorers;
    for (const KeptGlobals::Snapshot& snapshot : registered_rows<KeptGlobals::Snapshot>())
        restorers.push_back(snapshot());
    return restorers;
}

} // namespace

void reset_editor() {
    static const auto restorers = start_and_take_snapshots();
    drop_waiting_messages();
    for (const auto& restore : restorers)
        restore();
    for (const TestReset& row : registered_rows<TestReset>())
        row.reset();
    reset_documents();
    reset_folders();
    fit_window_to_grid();
}

void pump_messages() {
    for (MSG message{}; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
        route_message(message);
        run_idle_work();
    }
    run_idle_work();
}

bool window_closed() {
    return gWindowClosed;
}

std::wstring scratch_folder() {
    return test_folder(L"scratch");
}

void reset_documents() {
    const std::vector<Document*> oldDocuments = open_documents();
    Document& document = document_construct(join_path(scratch_folder(), L"NONAME"));
    const ScopedValue noUndo(gUndoEnabled, false);
    append_line(document, {});
    document.codePage = static_cast<int>(GetACP());
    document.modified = false;
    make_current(document);
    for (Document* old : oldDocuments)
        free_document(*old);
}
