#include "StdLib/path.h"

#include "StdLib/system_text.h"
#include "StdLib/text.h"

namespace {

constexpr std::wstring_view kSeparators = L"\\/";

std::size_t drive_length(std::wstring_view path) {
    return has_drive(path) ? 2 : 0;
}

std::size_t name_start(std::wstring_view path) {
    const auto separator = path.find_last_of(kSeparators);
    return separator == path.npos ? drive_length(path) : separator + 1;
}

} // namespace

std::wstring join_path(std::wstring_view folder, std::wstring_view name) {
    if (folder.empty())
        return std::wstring(name);
    return concat(trim_end(folder, kSeparators), L'\\', trim_start(name, kSeparators));
}

std::wstring_view folder_of(std::wstring_view path) {
    const std::size_t end = name_start(path);
    const bool isRoot = end <= drive_length(path) + 1;
    return path.substr(0, isRoot ? end : end - 1);
}

std::wstring_view file_name_of(std::wstring_view path) {
    return path.substr(name_start(path));
}

std::wstring_view stem_of(std::wstring_view path) {
    const std::wstring_view name = file_name_of(path);
    return name.substr(0, name.rfind(L'.'));
}

std::wstring_view extension_of(std::wstring_view path) {
    return slice(file_name_of(path), length_of(stem_of(path)) + 1);
}

std::wstring with_extension(std::wstring_view path, std::wstring_view extension) {
    return concat(path.substr(0, name_start(path)), stem_of(path), extension.empty() ? L"" : L".", extension);
}

std::wstring without_trailing_backslash(std::wstring_view folder) {
    while (folder.size() > 1 && folder.back() == L'\\' && !(folder.size() == 3 && folder[1] == L':'))
        folder.remove_suffix(1);
    return std::wstring(folder);
}

bool has_drive(std::wstring_view path) {
    return is_ascii_letter(unit_at(path, 0)) && unit_at(path, 1) == L':';
}

std::wstring full_path(std::wstring_view path) {
    const std::wstring given(path);
    const std::wstring full = system_text(
        [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(given.c_str(), size, buffer, nullptr); });
    return full.empty() ? given : full;
}

std::wstring current_folder() {
    return system_text([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
}
