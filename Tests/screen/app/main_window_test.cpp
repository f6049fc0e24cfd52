#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/files/open.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/notices.h"
#include "screen/app/instances.h"
#include "screen/bars/file_name_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/services.h"
#include "support/macro_test.h"

#include <shlobj.h>

#include <filesystem>

namespace {

const KeptGlobals kKept(gAutoSaveDir, gAutoSaveInterval);

class MainWindow : public MacroTest {
protected:
    static void send(UINT message, WPARAM wParam = 0) {
        SendMessageW(gMainWindow, message, wParam, 0);
        pump_messages();
    }

    // As another program would, later than the document was loaded.
    static void change_file(Document& document, std::string_view bytes) {
        write_file(document.fileName, bytes);
        document.loadTime = 1;
    }
};

TEST_F(MainWindow, WorksAtAnySize) {
    EXPECT_EQ(std::pair(gScreenCols, gTextRows), std::pair(kTestColumns, kTestRows - 2));
    for (const int pixels : {1, 9000}) {
        SetWindowPos(gMainWindow, nullptr, 0, 0, pixels, pixels, SWP_NOZORDER | SWP_NOSENDCHANGING);
        EXPECT_TRUE(gScreenCols >= kMinScreenCols && gScreenCols <= kMaxScreenCols && gTextRows >= 1);
        EXPECT_LE(gTotalRows, kMaxScreenRows);
        set_text(L"");
        type(L"中文中文中文\nab");
        press(L"pgup pgdn end");
        EXPECT_EQ(text(), L"中文中文中文\nab");
    }
}

TEST_F(MainWindow, TheFileNameBarIsHiddenOnlyByOff) {
    const ScopeExit restore([this] { run(L"[set filenamebar on]"); });
    for (const auto& [value, visible] : {std::pair{L"off", false}, {L"show", true}, {L"no", false}, {L"on", true}}) {
        ASSERT_EQ(run(concat(L"[set filenamebar ", value, L"]")), L"") << printable(value);
        EXPECT_EQ(IsWindowVisible(gFileNameBar) != FALSE, visible) << printable(value);
    }
}

TEST_F(MainWindow, CleanScreenGivesTheTextEveryRowUntilToggledBack) {
    const HMENU menuBar = GetMenu(gMainWindow);
    ASSERT_TRUE(menuBar);
    ASSERT_TRUE(gRebar);
    ASSERT_TRUE(gFileNameBar && IsWindowVisible(gFileNameBar));
    run(L"[netscreen toggle]");
    EXPECT_GE(gTextRows, kTestRows);
    EXPECT_FALSE(GetMenu(gMainWindow));
    EXPECT_FALSE(gRebar);
    EXPECT_FALSE(IsWindowVisible(gFileNameBar));
    run(L"[netscreen toggle]");
    EXPECT_EQ(gTextRows, kTestRows - 2);
    EXPECT_EQ(GetMenu(gMainWindow), menuBar);
    EXPECT_TRUE(gRebar);
    EXPECT_TRUE(IsWindowVisible(gFileNameBar));
}

TEST_F(MainWindow, SymbolButtonsTypeUnlessTheDocumentIsReadOnly) {
    for (const WPARAM id : {1241, 1263, 1271})
        send(WM_COMMAND, id);
    gCurrentDocument->readOnly = true;
    send(WM_COMMAND, 1242);
    EXPECT_EQ(text(), L"，□※");
    EXPECT_EQ(status_text(), get_message_text(L"Process/ReadOnly"));
}

TEST_F(MainWindow, TurnsTheWheelIntoKeys) {
    run(L"[def mouse-wd=[say away]][def mouse-wu=[say toward]][%@turns=''][def say=[%@turns='%@turns%1;']]");
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA));
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA));
    EXPECT_EQ(value(L"%@turns"), L"away;toward;");
}

TEST_F(MainWindow, OpensDroppedFilesInOrderByTheirLiteralNames) {
    const std::wstring names = concat(path(L"a][say run].txt"), L'\0', path(L"%File.txt"), L'\0');
    const std::size_t nameBytes = names.size() * sizeof(wchar_t);
    auto* drop = static_cast<DROPFILES*>(GlobalAlloc(GPTR, sizeof(DROPFILES) + nameBytes + sizeof(wchar_t)));
    *drop = {.pFiles = sizeof(DROPFILES), .fWide = TRUE};
    std::ranges::copy(names, reinterpret_cast<wchar_t*>(drop + 1));
    send(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    EXPECT_EQ(gCurrentDocument->fileName, path(L"%File.txt"));
    EXPECT_EQ(gCurrentDocument->prev->fileName, path(L"a][say run].txt"));
    EXPECT_EQ(said(), L"");
}

TEST_F(MainWindow, OffersToReloadAChangedFileOnceOnReturningFromTheBackground) {
    write_file(L"a].txt", "1\r\n2\r\n");
    Document& changed = *open_document(L"a].txt");
    run(L"[down]");
    open_document(L"other.txt");
    type(L"unsaved");

    change_file(changed, "declined\r\n");
    send(WM_SETFOCUS, reinterpret_cast<WPARAM>(gEditWindow));
    expect_box(IDNO);
    send(WM_SETFOCUS);
    send(WM_SETFOCUS);
    EXPECT_EQ(text_of(changed), L"1\n2");

    change_file(changed, "one\r\ntwo\r\n");
    expect_box(IDYES);
    send(WM_SETFOCUS);
    EXPECT_EQ(text(), L"unsaved");
    Document& reloaded = *find_document(path(L"a].txt"));
    EXPECT_EQ(text_of(reloaded), L"one\ntwo");
    EXPECT_EQ(reloaded.currentLineNo, 1);
}

TEST_F(MainWindow, StaysWhenTheCloseQuestionIsCancelled) {
    // Destroying the dialog that it described answers "cancel".
    run(L"[def closeask=[say asked][dialogbox 取消,0,0,40,20][resetdialog 取消]]");
    set_text(L"");
    mark_modified(*gCurrentDocument);
    send(WM_CLOSE);
    EXPECT_FALSE(SendMessageW(gMainWindow, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(said(), L"asked;asked;");
    EXPECT_FALSE(gExitDone || window_closed());

    gCurrentDocument->modified = false;
    send(WM_CLOSE);
    EXPECT_TRUE(gExitDone && window_closed());
}

TEST_F(MainWindow, CloseBoxCanBeLeftToAMacro) {
    run(L"[set closeapwindow off][def CloseAPWindow=\"kept\"][closeapp]");
    pump_messages();
    EXPECT_EQ(text(), L"kept");
    EXPECT_FALSE(window_closed());
}

TEST_F(MainWindow, AcrossLinesSearchIsKeptForTheNextRun) {
    const ScopedValue keep(gCrossLineDefault, false);
    for (const std::wstring_view ending : {L"[all quit]", L"[quit]"}) {
        for (const bool across : {true, false}) {
            SCOPED_TRACE(concat(ending, across ? L" on" : L" off"));
            reset_editor();
            run(concat(L"[set findcrossline ", across ? L"on" : L"off", L"]", ending));
            pump_messages();
            ASSERT_TRUE(window_closed());
            EXPECT_EQ(ini_get_int({L"SET", L"FindCrossLine"}, -1), across ? 1 : 0);
        }
    }
    ASSERT_TRUE(ini_write_int({L"SET", L"FindCrossLine"}, 1));
    load_cross_line_default();
    EXPECT_TRUE(gCrossLineDefault);
}

TEST_F(MainWindow, EndingStopsTheMacroAndClosesUnasked) {
    for (const std::wstring_view ending : {L"[all quit]", L"[force quit]"}) {
        reset_editor();
        enter_instance_list();
        type(L"unsaved");
        run(concat(L"[set closeapwindow off]", ending, L"[%@after=1]"));
        pump_messages();
        EXPECT_TRUE(window_closed());
        EXPECT_EQ(value(L"%@after"), L"(undefined)");
        EXPECT_EQ(ini_get_int({L"Windows", L"Count"}, 0), 0);
    }
}

TEST_F(MainWindow, PurgesOldAutosaveCopiesAtTheEndOnlyWhileAutosaveIsOn) {
    const std::filesystem::path old = user_path(L"LastAutoSave\\old.txt");
    for (const auto& [setting, stays] : {std::pair{L"off", true}, {L"on", false}}) {
        reset_editor();
        write_file(old.native(), "text");
        last_write_time(old, last_write_time(old) - std::chrono::days(30));
        run(concat(L"[set autosave ", setting, L"][all quit]"));
        pump_messages();
        ASSERT_TRUE(window_closed());
        EXPECT_EQ(path_exists(old.native()), stays) << printable(setting);
    }
}

} // namespace
