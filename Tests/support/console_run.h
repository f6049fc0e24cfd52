// Running a program that stands beside the test program, and collecting what it prints.
#pragma once

#include "StdLib/path.h"
#include "StdLib/process.h"
#include "StdLib/system_text.h"
#include "support/scratch_directory.h"

struct ConsoleRun {
    std::optional<DWORD> exitCode; // nothing when it did not start or did not end
    std::string output;
};

inline std::wstring beside_test_program(std::wstring_view name) {
    const std::wstring self =
        system_text([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
    return join_path(folder_of(self), name);
}

inline ConsoleRun run_console_program(std::wstring_view name, const std::vector<std::wstring>& arguments) {
    constexpr DWORD kPatienceMs = 60000;
    const ScratchDirectory folder;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const KernelHandle output(CreateFileW(folder.path(L"output").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                          CREATE_ALWAYS, 0, nullptr));
    const KernelHandle process = start_program(beside_test_program(name), arguments, {.output = output.get()});
    const auto exitCode = wait_for_exit(process, kPatienceMs);
    if (!exitCode)
        TerminateProcess(process.get(), 1);
    return {exitCode, folder.read(L"output")};
}
