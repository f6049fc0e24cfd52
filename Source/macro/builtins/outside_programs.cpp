#include "macro/builtins/outside_programs.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/command.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <windows.h>

#include <algorithm>

KernelHandle (*gStartProcessCall)(std::wstring_view, std::wstring_view, const StartOptions&) = start_command_line;

namespace {

constexpr DWORD kWaitRoundMilliseconds = 1000;
constexpr std::size_t kMaxEnvUnits = 255;

std::wstring gEnv = L"NULL"; // %Env

// The program, unquoted, and where the rest of the line begins.
std::wstring_view program_word(std::wstring_view commandLine) {
    if (commandLine.starts_with(L'"')) {
        const std::size_t close = commandLine.find(L'"', 1);
        return commandLine.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
    }
    return commandLine.substr(0, commandLine.find_first_of(L" \t"));
}

// The system sees the program answering, while the user's input is kept from its windows. Every other message, such
// as a dropped file, another instance's command or the end of the session, stays queued for after the wait.
void drop_waiting_input() {
    MSG taken{};
    while (PeekMessageW(&taken, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&taken, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

void wait_without_input(const KernelHandle& process) {
    for (;;) {
        const DWORD waited = WaitForSingleObject(process.get(), kWaitRoundMilliseconds);
        if (waited == WAIT_OBJECT_0)
            return;
        if (waited != WAIT_TIMEOUT) {
            refresh_screen();
            message_box(get_message_text(L"Dos/ProcessError"), MB_OK | MB_TOPMOST, gCaption);
            return;
        }
        drop_waiting_input();
    }
}

bool is_switch(std::wstring_view word) {
    return word.starts_with(L'/');
}

void cmd_win(const CommandArgs& args) {
    ProgramWait wait = ProgramWait::No;
    WORD show = SW_SHOW;
    int first = 1;
    for (; is_switch(args.token(first)); ++first) {
        const std::wstring option = to_upper(args.token(first));
        if (option == L"/WAIT")
            wait = ProgramWait::Yes;
        else if (option == L"/NOWAIT")
            wait = ProgramWait::No;
        else if (option == L"/SHOW")
            show = SW_SHOW;
        else if (option == L"/HIDE")
            show = SW_HIDE;
    }
    if (args.token(first).empty())
        return;
    save_window_placement();
    launch_process(args.rest(first), wait, show);
}

std::wstring command_interpreter() {
    wchar_t value[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring(L"COMMAND.COM");
}

void cmd_dos(const CommandArgs& args) {
    const std::wstring interpreter = quote_argument(command_interpreter());
    std::wstring_view command = trim_start(args.rest(1));
    if (command.empty())
        return launch_process(interpreter, ProgramWait::No, SW_SHOW);
    std::wstring_view switchText = L"/C";
    WORD show = SW_SHOW;
    if (command.starts_with(L"/N") && command.size() >= 3) {
        if (command[2] == L'R')
            switchText = L"/K";
        else if (command[2] == L'C')
            show = SW_HIDE;
        command = command.substr(std::min<std::size_t>(command.size(), 4));
    }
    launch_process(concat(interpreter, L" ", switchText, L" ", command), ProgramWait::No, show);
}

void cmd_getenv(const CommandArgs& args) {
    const std::optional<std::wstring> name = get_command_argument(args, 1);
    std::wstring value(kMaxEnvUnits + 1, L'\0');
    const DWORD length = name && name->size() <= kMaxEnvUnits
                             ? GetEnvironmentVariableW(name->c_str(), value.data(), kMaxEnvUnits + 1)
                             : 0;
    gEnv = length > 0 && length <= kMaxEnvUnits ? value.substr(0, length) : std::wstring(L"NULL");
}

constexpr CommandEntry kProgramCommands[] = {{L"win", cmd_win}, {L"dos", cmd_dos}, {L"getenv", cmd_getenv}};
const Registration kCommandsRegistered(kProgramCommands);

constexpr SysVarEntry kProgramVariables[] = {{L"Env", &gEnv}};
const Registration kVariablesRegistered(kProgramVariables);

} // namespace

bool run_hidden_and_wait(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    const KernelHandle process = gStartProcessCall(program, build_command_line(program, arguments), {.show = SW_HIDE});
    if (!process)
        return false;
    wait_without_input(process);
    return true;
}

void launch_process(std::wstring_view commandLine, ProgramWait wait, WORD show) {
    // As the system would, the program's own folder comes first; the current folder never counts.
    const std::optional<std::wstring> program = find_program(program_word(commandLine), {gProgramDir});
    if (!program)
        SetLastError(ERROR_FILE_NOT_FOUND);
    const KernelHandle process = program ? gStartProcessCall(*program, commandLine, {.show = show}) : KernelHandle();
    if (!process) {
        show_system_error();
        return;
    }
    if (wait == ProgramWait::Yes)
        wait_without_input(process);
}
