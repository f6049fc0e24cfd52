// Makes the system's browser control render in Internet Explorer 10 standards mode for the program whose path is the
// command line. Shows nothing; the exit code is a Windows error code.
#include <windows.h>

#include <string>
#include <string_view>

namespace {

// The browser control of a 64-bit program reads this key. Like the editor, this program is built for 64 bits, so it
// is never redirected to the Wow6432Node branch that 32-bit programs read.
constexpr wchar_t kEmulationKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr DWORD kStandardsMode = 10000;

std::wstring program_name(std::wstring_view commandLine) {
    constexpr std::wstring_view kPadding = L" \t\"";
    std::wstring_view path = commandLine.substr(0, commandLine.find_last_not_of(kPadding) + 1);
    if (!path.empty())
        path.remove_prefix(path.find_first_not_of(kPadding));
    return std::wstring(path.substr(path.find_last_of(L"\\/:") + 1));
}

LSTATUS set_browser_mode(const std::wstring& programName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEmulationKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return ERROR_INVALID_HANDLE;
    const LSTATUS status = RegSetValueExW(key, programName.c_str(), 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&kStandardsMode), sizeof kStandardsMode);
    RegCloseKey(key);
    return status;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* commandLine, int) {
    const std::wstring name = program_name(commandLine);
    return name.empty() ? ERROR_INVALID_PARAMETER : set_browser_mode(name);
}
