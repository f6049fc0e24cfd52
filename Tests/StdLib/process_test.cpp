#include "StdLib/process.h"

#include "StdLib/scope.h"
#include "support/console_run.h"

#include <gtest/gtest.h>

TEST(Process, ArgumentsArriveAsTheyWereGiven) {
    const ConsoleRun run = run_console_program(
        L"echo_arguments.exe", {L"", L"a b", LR"(x" /switch ")", LR"(C:\a b\)", LR"(\\"\)", LR"(\\host\%s\)"});
    EXPECT_EQ(run.output, R"(<><a b><x" /switch "><C:\a b\><\\"\><\\host\%s\>)");
    EXPECT_EQ(run.exitCode, 6u);
}

TEST(Process, ProgramsComeFromGivenFoldersThenThePathAndNeverTheCurrentFolder) {
    const ScratchDirectory folder;
    for (const auto* name : {L"tool.exe", L"planted.exe", L"given\\tool.exe", L"listed\\tool.exe"})
        folder.write(name, "");
    const std::wstring oldFolder = current_folder();
    const std::wstring oldPath = _wgetenv(L"PATH");
    const ScopeExit restore([&] {
        SetCurrentDirectoryW(oldFolder.c_str());
        SetEnvironmentVariableW(L"PATH", oldPath.c_str());
    });
    SetCurrentDirectoryW(folder.path().c_str());
    SetEnvironmentVariableW(L"PATH", (L".;;\"" + folder.path(L"listed") + L'"').c_str());

    EXPECT_EQ(find_program(L"tool", {folder.path(L"given")}), folder.path(L"given\\tool.exe"));
    EXPECT_EQ(find_program(L"tool.exe"), folder.path(L"listed\\tool.exe"));
    EXPECT_EQ(find_program(L"planted", {L""}), std::nullopt);
    EXPECT_EQ(find_program(L".\\planted"), folder.path(L"planted.exe"));

    SetCurrentDirectoryW(beside_test_program(L"").c_str());
    EXPECT_FALSE(start_program(L"echo_arguments.exe", {}));
}

// The window's timers go on running while an outside program is waited for, and the exit code still comes back.
TEST(Process, AWaitThatAnswersRunsTimersAndTheRegularStep) {
    static int ticks = 0;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    const ScopeExit stop([timer] { KillTimer(nullptr, timer); });
    const KernelHandle process = start_program(beside_test_program(L"brimlet.exe"), {L"/sleep", L"400"});
    ASSERT_TRUE(process);
    int steps = 0;
    EXPECT_EQ(wait_for_exit_answering(
                  process, [&] { ++steps; }, 20),
              0u);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(steps, 1);
}
