#include "docstore/files/file_names.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "macro/services.h"

std::wstring gProtectedDrives;

namespace {

constexpr std::wstring_view kDevicePrefix = LR"(\\.\)";

bool is_extension_pattern(std::wstring_view name) {
    return name.size() > 1 && name[0] == L'.' && !contains(L"./\\", name[1]);
}

bool ends_at_folder(std::wstring_view path) {
    return path.ends_with(L'\\') || path.ends_with(L':');
}

bool is_readable_or_missing(std::wstring_view path) {
    if (InputFile::open(path))
        return true;
    const DWORD reason = GetLastError();
    return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND;
}

// The system keeps each drive's current folder in a variable such as "=C:", but leaves it to us to set it.
void remember_folder_of_drive() {
    const std::wstring folder = current_folder();
    if (has_drive(folder))
        SetEnvironmentVariableW(concat(L'=', to_upper(folder[0]), L':').c_str(), folder.c_str());
}

// One letter, or a range such as "A..C".
void protect_drives(const OptionValue& value) {
    const wchar_t first = to_upper(unit_at(value.text, 0));
    const bool isRange = slice(value.text, 1, 3) == L".." && is_ascii_letter(unit_at(value.text, 3));
    const wchar_t last = isRange ? to_upper(value.text[3]) : first;
    for (wchar_t letter = first; is_ascii_letter(letter) && letter <= last; ++letter)
        gProtectedDrives += letter;
}

constexpr OptionAction kNameOptions[] = {{L"PROTECTDRIVE", protect_drives}};
const Registration kOptionsRegistered(kNameOptions);

} // namespace

bool has_wildcard(std::wstring_view name) {
    return name.find_first_of(L"*?") != name.npos;
}

std::wstring normalize_path_pattern(std::wstring_view name, ExpandFolder expandFolder) {
    std::wstring path = full_path(concat(is_extension_pattern(name) ? L"*" : L"", name));
    if (path.size() >= MAX_PATH)
        return std::wstring(name);
    // The system drops a final dot, but this one asks for the files without an extension.
    if (name.ends_with(L"*.") && path.ends_with(L'*'))
        path += L'.';
    if (expandFolder == ExpandFolder::Yes && !has_wildcard(path) && (ends_at_folder(path) || is_existing_folder(path)))
        return join_path(path, L"*.*");
    return path;
}

std::wstring document_name(std::wstring_view name) {
    return is_pseudo_name(name) ? std::wstring(name) : full_path(name);
}

bool is_forbidden_name(std::wstring_view fullName) {
    return fullName.empty() || fullName.size() >= MAX_PATH || fullName.starts_with(kDevicePrefix) ||
           (has_drive(fullName) && contains(gProtectedDrives, to_upper(fullName[0])));
}

std::optional<std::wstring> check_file_name(std::wstring_view name) {
    std::wstring fullName = document_name(name);
    if (!is_forbidden_name(fullName) && (is_pseudo_name(fullName) || is_readable_or_missing(fullName)))
        return fullName;
    gErrorKey = L"File/NameError";
    return std::nullopt;
}

std::wstring target_file_name(std::wstring_view target, std::wstring_view fileName) {
    if (ends_at_folder(target))
        return concat(target, fileName);
    return is_existing_folder(target) ? join_path(target, fileName) : std::wstring(target);
}

bool change_directory(std::wstring_view path) {
    remember_folder_of_drive();
    if (!SetCurrentDirectoryW(full_path(path).c_str()))
        return false;
    remember_folder_of_drive();
    return true;
}

void fail_file_command(MessageKey key) {
    gError = 1;
    if (gTypedCommand)
        gErrorKey = key;
}
