#include "output/convert/mail.h"

#include "StdLib/file.h"
#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/process.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/write.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini_file.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"
#include "macro/ui/message_windows.h"
#include "output/print/text_copy.h"
#include "screen/services.h"

#include <windows.h>

namespace {

constexpr std::wstring_view kMailer = L"mailsend-go.exe";
constexpr int kMaxValueUnits = 255;
constexpr int kMaxTextKeyUnits = 127;
constexpr DWORD kPipeBytes = 4096;

std::wstring ini_text(const IniFile& file, std::wstring_view section, std::wstring_view key, int maxUnits,
                      std::wstring_view fallback = {}) {
    return std::wstring(truncated(trim_blanks(file.get(section, key).value_or(fallback)), maxUnits));
}

// Runs the mailer hidden, with its output on a pipe that is read to its end. The exit code, or nothing when it
// could not be started.
std::optional<DWORD> run_captured_process(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                          const std::wstring& password, std::string& output) {
    SECURITY_ATTRIBUTES inherit{.nLength = sizeof inherit, .bInheritHandle = TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, kPipeBytes))
        return std::nullopt;
    KernelHandle reader(readEnd);
    KernelHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const KernelHandle process = start_program(program, arguments,
                                               {.show = SW_HIDE,
                                                .creationFlags = CREATE_NEW_CONSOLE,
                                                .output = writeEnd,
                                                .environment = {{L"SMTP_USER_PASS", password}}});
    writer.reset(); // the pipe ends when the mailer's copies of it close
    if (!process)
        return std::nullopt;
    // The pipe is read only as far as it holds data, so that the window answers while the mailer runs.
    const auto take_output = [&] {
        std::array<char, 1024> buffer{};
        DWORD waiting = 0;
        DWORD read = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
               ReadFile(readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0)
            output.append(buffer.data(), read);
    };
    constexpr DWORD kPollMs = 50;
    return wait_for_exit_answering(process, take_output, kPollMs);
}

bool append_to_log(const std::wstring& log, std::string_view output) {
    const KernelHandle file(null_if_invalid(CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    DWORD written = 0;
    return file && WriteFile(file.get(), output.data(), static_cast<DWORD>(output.size()), &written, nullptr) &&
           written == output.size();
}

void fail_mail(std::wstring_view key, std::wstring_view name) {
    gError = 1;
    show_message_box(format_message(key, name));
}

// The body file without its subject line, written back in its own code page and line ends. The old bytes, for
// putting back when the mail does not go.
struct SubjectRemoval {
    std::wstring subject;
    std::optional<std::string> oldBytes;
};

SubjectRemoval take_subject(const std::wstring& body) {
    Document copy;
    const std::optional<Encoding> encoding = copy_file_text(body, copy);
    std::vector<std::wstring> lines;
    for (std::wstring_view line : line_texts(copy, 0, copy.totalLines))
        lines.emplace_back(line);
    const auto found = encoding ? find_subject_line(lines) : std::nullopt;
    if (!found)
        return {get_message_text(L"Mail/NoSubject")};
    std::optional<InputFile> file = InputFile::open(body);
    SubjectRemoval removal{found->second,
                           file ? std::optional(file->read(static_cast<std::size_t>(file->size()))) : std::nullopt};
    file.reset();
    {
        const ScopedValue noUndo(gUndoEnabled, false);
        delete_lines(copy, static_cast<LineNo>(found->first), 1);
    }
    if (!removal.oldBytes || write_document_copy(copy, body, *encoding) != WriteResult::Written)
        removal.oldBytes.reset(); // the line stays, and there is nothing to put back
    return removal;
}

void put_back(const std::wstring& body, const SubjectRemoval& removal) {
    if (!removal.oldBytes)
        return;
    FileReplacement file(body);
    file.write(*removal.oldBytes);
    (void)file.commit(); // the mail has failed already, which is what the user is told
}

void cmd_email(const CommandArgs& args) {
    const MailSwitches switches = parse_mail_switches(args.rest(1));
    const std::wstring settings =
        switches.settings.empty() ? user_path(L"Email\\email.ini") : full_path(switches.settings);
    if (!path_exists(settings))
        return fail_mail(L"Mail/NoINI", settings);
    const IniFile ini(settings);
    MailRequest request{
        .server = ini_text(ini, L"EMAIL", L"smtp", kMaxTextKeyUnits),
        .port = ini.get_int(L"EMAIL", L"port", 587),
        .displayName = ini_text(ini, L"EMAIL", L"name", kMaxTextKeyUnits),
        .login = ini_text(ini, L"EMAIL", L"username", kMaxTextKeyUnits),
        .password = ini_text(ini, L"EMAIL", L"password", kMaxValueUnits),
        .ssl = ini.get_int(L"EMAIL", L"ssl", 0) == 1,
        .startTls = ini.get_int(L"EMAIL", L"starttls", 1) != 0,
        .sender = ini_text(ini, L"EMAIL", L"from", kMaxTextKeyUnits),
        .mimeType = ini_text(ini, L"EMAIL", L"mine", kMaxTextKeyUnits, L"text/plain"),
    };
    if (request.server.empty() || request.displayName.empty() || request.login.empty() || request.port == 0 ||
        ini.get_int(L"EMAIL", L"ssl", 0) == -1 || ini.get_int(L"EMAIL", L"starttls", 1) == -1)
        return fail_mail(L"Mail/IniParaLose", settings);
    const std::optional<std::wstring> mailer = find_program(kMailer, {gProgramDir});
    if (!mailer)
        return fail_mail(L"Mail/NoMailer", program_path(kMailer));
    request.body = full_path(switches.body);
    const IniFile description(full_path(switches.description));
    request.to = ini_text(description, L"Set", L"to", kMaxValueUnits);
    if (request.to.empty())
        return fail_mail(L"Mail/LoseTO", settings);
    request.cc = ini_text(description, L"Set", L"cc", kMaxValueUnits);
    request.bcc = ini_text(description, L"Set", L"bcc", kMaxValueUnits);
    request.attachment = ini_text(description, L"Set", L"attachment", kMaxValueUnits);
    request.log = switches.log.empty() ? L"" : full_path(switches.log);

    const SubjectRemoval removal = path_exists(request.body) ? take_subject(request.body) : SubjectRemoval{};
    request.subject = removal.subject;
    const std::optional<std::vector<std::wstring>> arguments = mailsend_arguments(request);
    std::string output;
    const std::optional<DWORD> exitCode =
        arguments ? run_captured_process(*mailer, *arguments, request.password, output) : std::nullopt;
    if (!request.log.empty() && exitCode)
        (void)append_to_log(request.log, output); // the log is the user's record; the mail went or not all the same
    if (exitCode != 0u) {
        put_back(request.body, removal);
        return request.log.empty() ? fail_mail(L"Mail/ErrorNoLog", {}) : fail_mail(L"Mail/Error", request.log);
    }
}

constexpr CommandEntry kMailCommands[] = {{L"email", cmd_email}};
const Registration kCommandsRegistered(kMailCommands);

} // namespace

std::optional<std::vector<std::wstring>> mailsend_arguments(const MailRequest& request) {
    for (const std::wstring* needed : {&request.server, &request.login, &request.password, &request.sender, &request.to,
                                       &request.subject, &request.body})
        if (needed->empty())
            return std::nullopt;
    if (request.port <= 0)
        return std::nullopt;
    std::vector<std::wstring> arguments{L"-sub",  request.subject, L"-fname", request.displayName,
                                        L"-smtp", request.server,  L"-port",  std::to_wstring(request.port),
                                        L"-from", request.sender,  L"-to",    request.to};
    if (request.ssl)
        arguments.push_back(L"-ssl");
    if (!request.cc.empty())
        arguments.insert(arguments.end(), {L"-cc", request.cc});
    if (!request.bcc.empty())
        arguments.insert(arguments.end(), {L"-bcc", request.bcc});
    if (!request.log.empty())
        arguments.insert(arguments.end(), {L"-log", request.log});
    arguments.push_back(L"-verifyCert");
    // The password is in SMTP_USER_PASS, where the mailer looks when -pass is not given.
    arguments.insert(arguments.end(), {L"auth", L"-user", request.login});
    arguments.insert(arguments.end(), {L"body", L"-file", request.body});
    if (!request.mimeType.empty())
        arguments.insert(arguments.end(), {L"-mime-type", request.mimeType});
    if (!request.attachment.empty())
        arguments.insert(arguments.end(), {L"attach", L"-file", request.attachment});
    return arguments;
}

MailSwitches parse_mail_switches(std::wstring_view text) {
    MailSwitches switches;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(L' ', at);
        if (at == text.npos || at + 2 >= text.size())
            break;
        const wchar_t role = text[at + 1];
        const bool hasValue = text[at + 2] == L'=';
        std::size_t end = text.find(L' ', at);
        std::wstring_view value;
        if (hasValue && at + 3 < text.size() && text[at + 3] == L'"') {
            const std::size_t close = text.find(L'"', at + 4);
            end = close == text.npos ? text.size() : close + 1;
            value = text.substr(at + 4, (close == text.npos ? text.size() : close) - (at + 4));
        } else if (hasValue) {
            value = text.substr(at + 3, (end == text.npos ? text.size() : end) - (at + 3));
        }
        const std::wstring taken(truncated(value, kMaxValueUnits));
        switch (role) {
        case L'B': switches.body = taken; break;
        case L'D': switches.description = taken; break;
        case L'I': switches.settings = taken; break;
        case L'L': switches.log = taken; break;
        default: break;
        }
        at = end == text.npos ? text.size() : end;
    }
    return switches;
}

// The mark may stand anywhere in its line and is found as a plain search finds it, without regard to case; the
// subject is what follows it.
std::optional<std::pair<std::size_t, std::wstring>> find_subject_line(const std::vector<std::wstring>& lines) {
    constexpr std::wstring_view kSubjectMark = L"/subject=";
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const std::size_t at = to_lower(lines[i]).find(kSubjectMark); at != std::wstring::npos)
            return std::pair{i, lines[i].substr(at + kSubjectMark.size())};
    return std::nullopt;
}
