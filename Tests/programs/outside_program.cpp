// Stands in for the outside programs: the print program, the Word converter and the mailer. Copied under their
// names, it records in NAME.record beside itself its command line, each argument, the password that the mailer
// reads from its environment, and the bytes of each file that an argument names. It writes the target that a
// "/XP='...'" or "/RTFL='...'" names (unless STAND_IN_WRITES_NOTHING is set), deletes its input for "/Del", and says
// that a mail went out. The record is written last, and whole, and it exits with STAND_IN_EXIT_CODE, 0 when that is not
// set, so that a test that waits for it sees everything.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string utf8(std::wstring_view text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring quoted_value(std::wstring_view argument, std::wstring_view switchName) {
    if (!argument.starts_with(switchName) || argument.size() < switchName.size() + 1)
        return {};
    std::wstring_view value = argument.substr(switchName.size());
    if (value.starts_with(L'\''))
        value.remove_prefix(1);
    if (value.ends_with(L'\''))
        value.remove_suffix(1);
    return std::wstring(value);
}

std::string file_bytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int wmain(int argumentCount, wchar_t** arguments) {
    std::string record = "command " + utf8(GetCommandLineW()) + "\n";
    wchar_t password[256]{};
    if (GetEnvironmentVariableW(L"SMTP_USER_PASS", password, 256) > 0)
        record += "password " + utf8(password) + "\n";
    bool deleteInput = false;
    for (int i = 1; i < argumentCount; ++i) {
        const std::wstring argument = arguments[i];
        record += "argument <" + utf8(argument) + ">\n";
        const DWORD attributes = GetFileAttributesW(argument.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const std::string bytes = file_bytes(argument);
            record += "file " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
        }
        deleteInput = deleteInput || argument == L"/Del";
        const bool writesNothing = GetEnvironmentVariableW(L"STAND_IN_WRITES_NOTHING", nullptr, 0) > 0;
        for (std::wstring_view switchName : {L"/XP=", L"/RTFL="})
            if (const std::wstring target = quoted_value(argument, switchName); !target.empty() && !writesNothing) {
                std::ofstream written(target.c_str(), std::ios::binary | std::ios::trunc);
                written << "written by the stand-in\n";
            }
    }
    if (deleteInput && argumentCount > 1)
        DeleteFileW(arguments[1]);

    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring recordPath = std::wstring(self) + L".record";
    const std::wstring partPath = recordPath + L".part";
    {
        std::ofstream out(partPath.c_str(), std::ios::binary | std::ios::trunc);
        out << record;
    }
    MoveFileExW(partPath.c_str(), recordPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (std::wstring_view(self).ends_with(L"mailsend-go.exe")) {
        std::printf("Mail sent\n");
        std::fflush(stdout);
    }
    wchar_t exitCode[16]{};
    return GetEnvironmentVariableW(L"STAND_IN_EXIT_CODE", exitCode, 16) > 0 ? _wtoi(exitCode) : 0;
}
