// Starting other programs for the command language and the rest of the editor, and the commands that do.
#pragma once

#include "StdLib/process.h"

#include <windows.h>

#include <shellapi.h>

#include <string_view>

enum class ProgramWait { No, Yes };

// Starts a command line, whose first word names the program. That is found as find_program finds it, never in the
// current folder. A program that cannot be started gets the system's error box. A wait lets no input reach the
// windows until the program ends.
void launch_process(std::wstring_view commandLine, ProgramWait wait, WORD show);

// A program named by its full path, each argument quoted as it needs, hidden. Waits as launch_process does. False,
// with nothing shown, when it could not be started.
[[nodiscard]] bool run_hidden_and_wait(std::wstring_view program, const std::vector<std::wstring>& arguments);

// The system call behind it, with the program's full path, which tests replace.
extern KernelHandle (*gStartProcessCall)(std::wstring_view program, std::wstring_view commandLine,
                                         const StartOptions& options);

// Behind `shellexec`, which hands a file to the program that the system has for it. Tests replace it.
extern decltype(&ShellExecuteW) gShellExecuteCall;
