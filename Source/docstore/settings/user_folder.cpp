#include "docstore/settings/user_folder.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"

namespace {

constexpr std::wstring_view kSeededFiles[] = {L"QX.ini", L"Printer.ini", L"TABLE.LST", L"MY.MENU"};
constexpr std::wstring_view kSeededFolders[] = {L"table", L"txt", L"template"};

struct Renaming {
    std::wstring_view oldName;
    std::wstring_view newName;
};

constexpr Renaming kRenamings[] = {{L"Files.ini", L"Files.log"}, {L"my.m2d", L"my.menu"}, {L"add.m2d", L"add.menu"}};

void hide_program_descriptions() {
    const std::wstring hidden = program_path(L"descript.ion");
    if (MoveFileW(program_path(L"dir.doc").c_str(), hidden.c_str()))
        SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

UserFolder adopt_existing_folder() {
    for (const auto& [oldName, newName] : kRenamings)
        MoveFileW(user_path(oldName).c_str(), user_path(newName).c_str());
    return UserFolder::Existed;
}

// The user's copy is there to be changed, even when the program was installed read-only.
void seed_file(std::wstring_view name) {
    const std::wstring copy = user_path(name);
    if (CopyFileW(program_path(name).c_str(), copy.c_str(), TRUE))
        SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void copy_folder_to_user_dir(std::wstring_view folder) {
    CreateDirectoryW(user_path(folder).c_str(), nullptr);
    for_each_found(program_path(join_path(folder, L"*.*")), [&](const WIN32_FIND_DATAW& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            seed_file(join_path(folder, found.cFileName));
    });
}

UserFolder adopt_or_make_folder() {
    if (is_existing_folder(gUserDir))
        return adopt_existing_folder();
    if (!CreateDirectoryW(gUserDir.c_str(), nullptr))
        return UserFolder::Failed;
    for (const std::wstring_view name : kSeededFiles)
        seed_file(name);
    for (const std::wstring_view folder : kSeededFolders)
        copy_folder_to_user_dir(folder);
    return UserFolder::Made;
}

} // namespace

UserFolder make_user_folder() {
    hide_program_descriptions();
    if (const UserFolder usual = adopt_or_make_folder(); usual != UserFolder::Failed)
        return usual;
    gUserDir = program_path(kUserFolderName);
    gMainIniFile = user_path(L"QX.INI");
    const UserFolder fallback = adopt_or_make_folder();
    if (fallback == UserFolder::Made)
        ini_write_int({L"System", L"MyFilesEX"}, 1);
    return fallback;
}
