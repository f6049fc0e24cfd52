// Macros that read and write INI files and the registry. Text results go to %String, as "NULL" when there is none.
#include "StdLib/text.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/text_scan.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"

#include <windows.h>

#include <array>

namespace {

constexpr std::wstring_view kNull = L"NULL";
constexpr std::size_t kMaxRegistryArgumentUnits = 255;
constexpr DWORD kMaxRegistryValueBytes = 1024;
constexpr std::size_t kIniValueRoom = 16384;

// "NULL" stands for a field that is not given.
std::wstring_view given(std::wstring_view field) {
    return field == kNull ? std::wstring_view() : field;
}

void cmd_writeini(const CommandArgs& args) {
    const std::vector<std::wstring> fields = scan_command_args(args.rest(1), L"%s,%s,%s,%s");
    const std::wstring_view file = fields[0];
    const std::wstring_view section = given(fields[1]);
    const std::wstring_view key = given(fields[2]);
    const std::wstring_view value = given(fields[3]);
    if (file.empty() || fields[1].empty() || fields[2].empty())
        return fail_syntax(L"[writeini]");
    const bool written = section.empty() ? true
                         : key.empty()   ? ini_delete_section(section, file)
                         : value.empty() ? ini_delete_key({section, key, file})
                                         : ini_write_string({section, key, file}, value);
    // Error belongs to rundll and shellexec: a failed write is reported as a failure of its own.
    if (!written)
        gErrorKey = L"File/IniWriteError";
}

void cmd_getini(const CommandArgs& args) {
    const std::vector<std::wstring> fields = scan_command_args(args.rest(1), L"%s,%s,%s");
    if (fields[0].empty() || fields[1].empty() || fields[2].empty())
        return fail_syntax(L"[getini]");
    const std::wstring value = ini_get_string({fields[1], fields[2], fields[0]}, kNull);
    gString = value.empty() ? std::wstring(kNull) : std::wstring(truncated(value, kIniValueRoom));
}

struct RegistryPlace {
    HKEY root = nullptr;
    std::wstring path;
    std::wstring name;
    std::wstring data;
};

std::optional<HKEY> parse_root_key(std::wstring_view text) {
    const std::array<std::pair<std::wstring_view, HKEY>, 4> kRoots = {{
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKEY_USERS", HKEY_USERS},
    }};
    for (const auto& [name, root] : kRoots) {
        if (equals_ignoring_case(text, name))
            return root;
    }
    return std::nullopt;
}

std::wstring_view next_field(std::wstring_view& rest, bool toTheEnd) {
    rest = trim_start(rest);
    const std::size_t comma = toTheEnd ? std::wstring_view::npos : rest.find(L',');
    const std::wstring_view field = rest.substr(0, comma);
    rest = comma == std::wstring_view::npos ? std::wstring_view() : rest.substr(comma + 1);
    return field;
}

// "root\path,name,data": the data may hold commas. Nothing for an unknown root or a text too long to hold whole.
std::optional<RegistryPlace> parse_registry_place(const CommandArgs& args, int fields) {
    std::wstring_view rest = args.rest(1);
    if (rest.size() > kMaxRegistryArgumentUnits)
        return std::nullopt;
    const std::wstring_view location = next_field(rest, fields == 1);
    const std::size_t backslash = location.find(L'\\');
    const std::optional<HKEY> root = parse_root_key(trim_end(location.substr(0, backslash)));
    if (!root)
        return std::nullopt;
    RegistryPlace place{.root = *root,
                        .path =
                            std::wstring(backslash == std::wstring_view::npos ? L"" : location.substr(backslash + 1))};
    if (fields >= 2)
        place.name = given(next_field(rest, fields == 2));
    if (fields >= 3)
        place.data = given(next_field(rest, true));
    return place;
}

void cmd_getreg(const CommandArgs& args) {
    const auto place = parse_registry_place(args, 2);
    if (!place)
        return fail_syntax(L"[getreg]");
    gString = kNull;
    std::wstring value(kMaxRegistryValueBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = kMaxRegistryValueBytes;
    if (RegGetValueW(place->root, place->path.c_str(), place->name.empty() ? nullptr : place->name.c_str(),
                     RRF_RT_ANY | RRF_NOEXPAND, nullptr, value.data(), &bytes) == ERROR_SUCCESS) {
        value.resize(bytes / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0')
            value.pop_back();
        gString = value;
    }
}

std::wstring system_message(LSTATUS status) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? std::wstring(trim_end(text, L" \r\n")) : std::wstring();
    LocalFree(text);
    return message;
}

void cmd_writereg(const CommandArgs& args) {
    const auto place = parse_registry_place(args, 3);
    if (!place || place->path.empty())
        return fail_syntax(L"[writereg]--");
    HKEY key = nullptr;
    LSTATUS status =
        RegCreateKeyExW(place->root, place->path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        // A REG_SZ counts its closing NUL.
        const auto bytes = static_cast<DWORD>((place->data.size() + 1) * sizeof(wchar_t));
        status = RegSetValueExW(key, place->name.empty() ? nullptr : place->name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(place->data.c_str()), bytes);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS)
        fail_syntax(concat(L"[writereg]--", system_message(status)));
}

void cmd_delreg(const CommandArgs& args) {
    const auto place = parse_registry_place(args, 2);
    // Without a path the whole root would go.
    if (!place || trim_blanks(place->path, L" \\").empty())
        return fail_syntax(L"[delreg]");
    LSTATUS status = ERROR_SUCCESS;
    if (place->name.empty()) {
        status = RegDeleteTreeW(place->root, place->path.c_str()); // the key itself too
    } else {
        HKEY key = nullptr;
        status = RegOpenKeyExW(place->root, place->path.c_str(), 0, KEY_ALL_ACCESS, &key);
        if (status == ERROR_SUCCESS) {
            status = RegDeleteValueW(key, place->name.c_str());
            RegCloseKey(key);
        }
    }
    if (status != ERROR_SUCCESS)
        fail_syntax(L"[delreg]");
}

constexpr CommandEntry kSettingsCommands[] = {
    {L"writeini", cmd_writeini}, {L"getini", cmd_getini}, {L"getreg", cmd_getreg},
    {L"writereg", cmd_writereg}, {L"delreg", cmd_delreg},
};
const Registration kCommandsRegistered(kSettingsCommands);

} // namespace
