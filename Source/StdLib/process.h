// Starting other programs: no argument can add a switch, and nothing is started from the current folder by accident.
#pragma once

#include "StdLib/handles.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In quotes, and escaped so that the program's C runtime reads it back as this one argument. That does not make it
// safe for cmd.exe or a batch file, which have rules of their own.
std::wstring quote_argument(std::wstring_view argument);

// Only the arguments that need quotes get them.
std::wstring build_command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

// The full path of a program. A bare name is looked for in `folders`, then in the system's folders, then along PATH,
// never in the current folder; a name with a folder is taken as it is. The ".exe" may be left out.
std::optional<std::wstring> find_program(std::wstring_view name, const std::vector<std::wstring>& folders = {});

struct StartOptions {
    std::wstring workingFolder{}; // empty for the current one
    WORD show = SW_SHOWNORMAL;
    DWORD creationFlags = 0;
    HANDLE output = nullptr; // an inheritable handle for the program's standard output and error
    // Variables that the program gets besides this process's own ("NAME", "value"); a name given replaces one.
    std::vector<std::pair<std::wstring, std::wstring>> environment{};
};

// `program` is a full path. The process's handle, or an empty one; GetLastError then tells why.
[[nodiscard]] KernelHandle start_program(std::wstring_view program, const std::vector<std::wstring>& arguments,
                                         const StartOptions& options = {});

// The same for a whole command line, program included, that the user wrote or that is already quoted.
[[nodiscard]] KernelHandle start_command_line(std::wstring_view program, std::wstring_view commandLine,
                                              const StartOptions& options = {});

// The exit code, or nothing when the process is still running after the time.
std::optional<DWORD> wait_for_exit(const KernelHandle& process, DWORD timeoutMs = INFINITE);

// Waits for the process to end while this thread's windows go on painting, running their timers and answering what
// is sent to them; keys and mouse clicks stay queued for afterwards. `meanwhile`, when given, runs at least every
// `pollMs` milliseconds while the process runs, and once after it ended. The exit code, or nothing on a failure.
std::optional<DWORD> wait_for_exit_answering(const KernelHandle& process, const std::function<void()>& meanwhile = {},
                                             DWORD pollMs = INFINITE);
