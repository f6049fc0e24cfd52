#include "docstore/settings/folders.h"

#include "StdLib/file.h"
#include "StdLib/path.h"

std::wstring gProgramDir;
std::wstring gUserDir;
std::wstring gTempDir;
std::wstring gDocumentsDir;
std::wstring gDesktopDir;

std::wstring program_path(std::wstring_view name) {
    return join_path(gProgramDir, name);
}

std::wstring user_path(std::wstring_view name) {
    return join_path(gUserDir, name);
}

std::wstring temp_path(std::wstring_view name) {
    return join_path(gTempDir, name);
}

std::wstring find_data_file(std::wstring_view name, AsGiven asGiven) {
    if (has_drive(name) || name.starts_with(L"\\\\") || (asGiven == AsGiven::Accept && path_exists(name)))
        return std::wstring(name);
    const std::wstring personalCopy = user_path(name);
    return path_exists(personalCopy) ? personalCopy : program_path(name);
}
