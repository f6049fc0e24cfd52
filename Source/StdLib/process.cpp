#include "StdLib/process.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"

#include <algorithm>

namespace {

bool is_full_path(std::wstring_view path) {
    return path.starts_with(L"\\\\") || (has_drive(path) && contains(L"\\/", unit_at(path, 2)));
}

std::optional<std::wstring> existing_program(const std::wstring& path) {
    if (!extension_of(path).empty() && path_exists(path) && !is_existing_folder(path))
        return path;
    if (const std::wstring exe = path + L".exe"; path_exists(exe) && !is_existing_folder(exe))
        return exe;
    return std::nullopt;
}

std::vector<std::wstring> with_standard_folders(std::vector<std::wstring> folders) {
    folders.push_back(system_text(GetSystemDirectoryW));
    folders.push_back(system_text(GetWindowsDirectoryW));
    const std::wstring searchPath =
        system_text([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    for (const std::wstring_view entry : split(searchPath, L';'))
        folders.emplace_back(unquoted(entry));
    return folders;
}

} // namespace

std::wstring quote_argument(std::wstring_view argument) {
    // Backslashes are special only right before a quote, the closing one included: there they count in pairs.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'"')
            quoted.append(backslashes + 1, L'\\');
        backslashes = unit == L'\\' ? backslashes + 1 : 0;
        quoted += unit;
    }
    return quoted.append(backslashes, L'\\') + L'"';
}

std::wstring build_command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = quote_argument(program);
    for (const std::wstring& argument : arguments) {
        const bool needsQuotes = argument.empty() || argument.find_first_of(L" \t\n\v\"") != argument.npos;
        commandLine += L' ' + (needsQuotes ? quote_argument(argument) : argument);
    }
    return commandLine;
}

std::optional<std::wstring> find_program(std::wstring_view name, const std::vector<std::wstring>& folders) {
    if (file_name_of(name) != name)
        return existing_program(full_path(name));
    for (const std::wstring& folder : with_standard_folders(folders)) {
        if (!is_full_path(folder)) // such as "." or an empty entry, which lead to the current folder
            continue;
        if (auto program = existing_program(join_path(folder, name)))
            return program;
    }
    return std::nullopt;
}

namespace {

// This process's variables with the extra ones in their place, as CreateProcessW takes them; empty without extras.
std::wstring environment_block(const std::vector<std::pair<std::wstring, std::wstring>>& extra) {
    if (extra.empty())
        return {};
    std::wstring block;
    const auto replaced = [&](std::wstring_view entry) {
        const std::size_t equals = entry.find(L'=', 1);
        return equals != entry.npos && std::ranges::any_of(extra, [&](const auto& variable) {
                   return equals_ignoring_case(entry.substr(0, equals), variable.first);
               });
    };
    if (wchar_t* own = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry; entry += wcslen(entry) + 1)
            if (!replaced(entry))
                block.append(entry).push_back(L'\0');
        FreeEnvironmentStringsW(own);
    }
    for (const auto& [name, value] : extra)
        block.append(name).append(L"=").append(value).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

} // namespace

KernelHandle start_program(std::wstring_view program, const std::vector<std::wstring>& arguments,
                           const StartOptions& options) {
    return start_command_line(program, build_command_line(program, arguments), options);
}

KernelHandle start_command_line(std::wstring_view program, std::wstring_view commandLine, const StartOptions& options) {
    if (!is_full_path(program)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return nullptr;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | (options.output ? STARTF_USESTDHANDLES : 0);
    startup.wShowWindow = options.show;
    startup.hStdOutput = startup.hStdError = options.output;

    std::wstring writableLine(commandLine);
    const std::wstring environment = environment_block(options.environment);
    const wchar_t* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
    PROCESS_INFORMATION started{};
    const DWORD flags = options.creationFlags | (environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT);
    if (!CreateProcessW(std::wstring(program).c_str(), writableLine.data(), nullptr, nullptr, options.output != nullptr,
                        flags, environment.empty() ? nullptr : const_cast<wchar_t*>(environment.data()), folder,
                        &startup, &started))
        return nullptr;
    CloseHandle(started.hThread);
    return KernelHandle(started.hProcess);
}

std::optional<DWORD> wait_for_exit(const KernelHandle& process, DWORD timeoutMs) {
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &exitCode))
        return std::nullopt;
    return exitCode;
}

std::optional<DWORD> wait_for_exit_answering(const KernelHandle& process, const std::function<void()>& meanwhile,
                                             DWORD pollMs) {
    // Input is left alone: it is neither woken for nor taken.
    constexpr DWORD kAnswered = QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER;
    constexpr UINT kTaken = PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    HANDLE handle = process.get();
    bool quitting = false;
    int quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, meanwhile ? pollMs : INFINITE, kAnswered);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED)
            break;
        if (meanwhile)
            meanwhile();
        MSG message{};
        while (!quitting && PeekMessageW(&message, nullptr, 0, 0, kTaken)) {
            if (message.message == WM_QUIT) {
                quitting = true;
                quitCode = static_cast<int>(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (meanwhile)
        meanwhile();
    // The quit is for the main loop, once the command that waited has ended.
    if (quitting)
        PostQuitMessage(quitCode);
    return wait_for_exit(process, 0);
}
