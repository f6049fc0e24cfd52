#include "macro/builtins/outside_programs.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/files/file_names.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "macro/builtins/calculator.h"
#include "macro/variables/results.h"
#include "screen/app/main_window.h"
#include "support/editor_test.h"

#include <thread>

namespace {

const KeptGlobals kKept(gCalResult);

struct Started {
    std::wstring program;
    std::wstring commandLine;
    WORD show = 0;
};

std::vector<Started> gStarted;

// A process that has already ended, whatever is asked for.
KernelHandle start_nothing(std::wstring_view program, std::wstring_view commandLine, const StartOptions& options) {
    gStarted.push_back({std::wstring(program), std::wstring(commandLine), options.show});
    return KernelHandle(CreateEventW(nullptr, TRUE, TRUE, nullptr));
}

class OutsidePrograms : public EditorTest {
protected:
    OutsidePrograms() { gStarted.clear(); }

    static std::wstring system_file(std::wstring_view name) {
        return join_path(system_text(GetSystemDirectoryW), name);
    }

    const ScopedValue<decltype(gStartProcessCall)> standIn_{gStartProcessCall, start_nothing};
};

TEST_F(OutsidePrograms, WinTakesItsOptionsAndPassesTheWholeRest) {
    const std::wstring cmd = system_file(L"cmd.exe");
    const struct {
        std::wstring macro;
        std::wstring commandLine;
        WORD show;
    } cases[] = {
        {L"[win /hide /Wait cmd a b]", L"cmd a b", SW_HIDE},
        {L"[win /show /odd cmd.exe]", L"cmd.exe", SW_SHOW},
        {concat(L"[win \"", cmd, L"\" \"two words\"  x]"), concat(L"\"", cmd, L"\" \"two words\"  x"), SW_SHOW},
        {L"[win cmd 1 2 3 4 5 6 7 8 9 10 11 12]", L"cmd 1 2 3 4 5 6 7 8 9 10 11 12", SW_SHOW},
        {L"[dos]", concat(L"\"", cmd, L"\""), SW_SHOW},
        {L"[dos  dir /w]", concat(L"\"", cmd, L"\" /C dir /w"), SW_SHOW},
        {L"[dos /NC dir]", concat(L"\"", cmd, L"\" /C dir"), SW_HIDE},
        {L"[dos /NR dir]", concat(L"\"", cmd, L"\" /K dir"), SW_SHOW},
    };
    for (const auto& [macro, commandLine, show] : cases) {
        SCOPED_TRACE(printable(macro));
        gStarted.clear();
        EXPECT_EQ(run(macro), L"");
        ASSERT_EQ(gStarted.size(), 1u);
        EXPECT_TRUE(equals_ignoring_case(gStarted[0].program, cmd)) << printable(gStarted[0].program);
        EXPECT_EQ(gStarted[0].commandLine, commandLine);
        EXPECT_EQ(gStarted[0].show, show);
    }
}

TEST_F(OutsidePrograms, NothingStartsWithoutAProgramOrFromTheCurrentFolder) {
    EXPECT_EQ(run(L"[win][win /hide /wait]"), L"");
    write_file(L"tavolex-planted.exe", "MZ");
    const std::wstring folder = current_folder();
    ASSERT_TRUE(change_directory(path(L"")));
    expect_box();
    EXPECT_EQ(run(L"[win tavolex-planted.exe]"), L"");
    ASSERT_TRUE(change_directory(folder));
    EXPECT_TRUE(gStarted.empty());
}

// The program's own folder comes first, as in the system's search; the current folder stays out.
TEST_F(OutsidePrograms, AProgramBesideTheEditorIsFound) {
    write_file(L"beside/tavolex-beside.exe", "MZ");
    const ScopedValue programDir(gProgramDir, path(L"beside"));
    EXPECT_EQ(run(L"[win tavolex-beside a]"), L"");
    ASSERT_EQ(gStarted.size(), 1u);
    EXPECT_TRUE(equals_ignoring_case(gStarted[0].program, path(L"beside\\tavolex-beside.exe")));
    EXPECT_EQ(gStarted[0].commandLine, L"tavolex-beside a");
}

// While it waits, only the user's input is thrown away: what other windows and programs sent is handled after.
TEST_F(OutsidePrograms, WaitingForAProgramKeepsEveryMessageButInput) {
    constexpr UINT kOtherInstance = WM_APP + 0x77;
    static HANDLE ended = nullptr;
    static std::thread sender;
    const auto start_running = [](std::wstring_view, std::wstring_view, const StartOptions&) {
        ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const DWORD editorThread = GetCurrentThreadId();
        sender = std::thread([editorThread] {
            PostThreadMessageW(editorThread, kOtherInstance, 7, 0);
            PostMessageW(gMainWindow, WM_KEYDOWN, 'Q', 0);
            Sleep(1500); // past one round of the wait
            SetEvent(ended);
        });
        return KernelHandle(ended);
    };
    const ScopedValue<decltype(gStartProcessCall)> running(gStartProcessCall, start_running);
    EXPECT_EQ(run(L"[win /wait cmd]"), L"");
    sender.join();
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, kOtherInstance, kOtherInstance, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&message, gMainWindow, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
}

// A library named without a folder is sought where the system keeps them, never in the current folder, which is
// often the folder of a document that came from elsewhere.
TEST_F(OutsidePrograms, ALibraryIsNeverTakenFromTheCurrentFolder) {
    const std::wstring planted = path(L"tavolex-planted.dll");
    ASSERT_TRUE(CopyFileW(system_file(L"version.dll").c_str(), planted.c_str(), FALSE));
    ASSERT_EQ(planted.find(L' '), std::wstring::npos) << "the test folder's path has no blank";
    const std::wstring folder = current_folder();
    ASSERT_TRUE(change_directory(path(L"")));
    run(L"[rundll tavolex-planted.dll NoSuchFunction]");
    const int bareName = gError;
    run(L"[rundll " + planted + L" NoSuchFunction]");
    const int fullPath = gError;
    run(L"[rundll version.dll NoSuchFunction]");
    const int systemLibrary = gError;
    ASSERT_TRUE(change_directory(folder));
    EXPECT_EQ(bareName, -1); // not found
    EXPECT_EQ(fullPath, -2); // found, but it has no such function
    EXPECT_EQ(systemLibrary, -2);
}

TEST_F(OutsidePrograms, TheCalculatorIsTheSystemsOwn) {
    write_file(L"calc.exe", "MZ");
    const std::wstring folder = current_folder();
    ASSERT_TRUE(change_directory(path(L"")));
    const bool systemHasOne = path_exists(system_file(L"calc.exe"));
    if (!systemHasOne)
        expect_box();
    set_text(L"12 30");
    EXPECT_EQ(run(L"[mark line][cal]"), L"");
    ASSERT_TRUE(change_directory(folder));
    ASSERT_EQ(gStarted.size(), systemHasOne ? 1u : 0u);
    if (systemHasOne) {
        EXPECT_TRUE(equals_ignoring_case(gStarted[0].program, system_file(L"calc.exe")));
    }
}

TEST_F(OutsidePrograms, GetenvGivesNullForAnUnsetName) {
    SetEnvironmentVariableW(L"TAVOLEX_PROBE", L"甲 乙");
    EXPECT_EQ(run(L"[getenv TAVOLEX_PROBE]"), L"");
    EXPECT_EQ(value(L"%Env"), L"甲 乙");
    EXPECT_EQ(run(L"[getenv TAVOLEX_UNSET]"), L"");
    EXPECT_EQ(value(L"%Env"), L"NULL");
    SetEnvironmentVariableW(L"TAVOLEX_PROBE", nullptr);
}

TEST_F(OutsidePrograms, CalculationsShowTheirResultOrLeaveItAsItWas) {
    const struct {
        std::wstring before;
        std::wstring macro;
        std::wstring result; // empty: CalResult stays "kept"
        std::wstring error = {};
    } cases[] = {
        {L"", L"[cal 1,200*3]", L"3,600"},
        {L"米 $1,200\n油 $30.5\n茶", L"[mark line][down 2][mark line][sum]", L"$1,230.5"},
        {L"a 1 2 3 b", L"[right 2][mark block][right 4][mark block][avg]", L"2"},
        {L"2\n3 4", L"[mark line][down][mark line][mul]", L"24"},
        {L"", L"[cal @none.txt]", L""},
        {L"1 2", L"[sum]", L"", L"Mark/RequireAny"},
    };
    for (const auto& [before, macro, result, error] : cases) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        set_text(before);
        gCalResult = L"kept";
        EXPECT_EQ(run(macro), error);
        EXPECT_EQ(value(L"%CalResult"), result.empty() ? L"kept" : result);
        if (!result.empty()) {
            EXPECT_EQ(status_text(), format_message(L"String/CalResult", result));
        }
        EXPECT_EQ(text(), before);
    }
}

// The status bar keeps saying why, while the result is 0.
TEST_F(OutsidePrograms, ADivisionByZeroGivesZero) {
    for (const auto& [before, macro] : {std::pair{L"", L"[cal 1/(2-2)]"}, {L"no numbers", L"[mark line][avg]"}}) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        set_text(before);
        gCalResult = L"kept";
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(value(L"%CalResult"), L"0");
        EXPECT_EQ(status_text(), L"devide by zero");
    }
}

TEST_F(OutsidePrograms, TheCommandLineCalculates) {
    set_text(L"");
    gCurrentDocument->commandLine = L"1,200*3";
    EXPECT_EQ(run(L"[execute]"), L"");
    EXPECT_EQ(value(L"%CalResult"), L"3,600");
}

} // namespace
