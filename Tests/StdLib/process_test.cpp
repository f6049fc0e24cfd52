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
