#include "docstore/recovery/purge.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"

namespace {

constexpr int kDefaultDays = 7;
constexpr FileTime kDay = 24ull * 60 * 60 * 10'000'000;

// A link is never followed: what it leads to is not ours to delete.
void delete_files_older_than(const std::wstring& folder, FileTime limit) {
    for_each_found(join_path(folder, L"*"), [&](const WIN32_FIND_DATAW& found) {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return;
        const std::wstring path = join_path(folder, name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            delete_files_older_than(path, limit);
        else if (const auto status = file_status(path); status && status->writeTime <= limit)
            DeleteFileW(path.c_str());
    });
}

} // namespace

void purge_old_autosaves() {
    const int days = ini_get_int({L"SET", L"LastAutoSave"}, kDefaultDays);
    if (days >= 0 && days <= INT16_MAX)
        delete_files_older_than(user_path(L"LastAutoSave"), current_file_time() - days * kDay);
}
