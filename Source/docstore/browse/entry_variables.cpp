// What macros read of the entry under the cursor of a listing, and the file-name array of `dir.getarray`.
#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "StdLib/time_text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/top_dir.h"
#include "docstore/files/file_names.h"
#include "docstore/model/working_line.h"
#include "macro/services.h"

#include <vector>

namespace {

constexpr std::wstring_view kRenameListName = L".RENAME";

std::vector<std::wstring> gFileNameArray;

bool reads_entries() {
    return is_listing_document() ||
           (gCurrentDocument && equals_ignoring_case(gCurrentDocument->fileName, kRenameListName));
}

// A drive line begins with its letter and ":", a server line with its name.
std::wstring name_field_of_cursor() {
    if (cursor_entry_kind() == EntryKind::Drive)
        return gLineBuf.substr(0, 2);
    return without_trailing_digit(slice(gLineBuf, 0, static_cast<int>(std::min(gLineBuf.find(L' '), gLineBuf.size()))));
}

std::wstring var_DirFullName() {
    if (!reads_entries())
        return {};
    switch (cursor_entry_kind()) {
    case EntryKind::File:
    case EntryKind::Folder: return cursor_entry_path().value_or(L"");
    case EntryKind::Drive:
    case EntryKind::Server: return name_field_of_cursor();
    case EntryKind::Share: return share_path(*gCurrentDocument, gCurrentDocument->currentLineNo).value_or(L"");
    case EntryKind::Top: return std::wstring(kTopDirPattern);
    default: return {};
    }
}

// The name as the folder holds it, which may end in a blank and a digit.
std::wstring entry_name_of_cursor() {
    const std::wstring field = entry_name_field(gLineBuf, listing_layout());
    if (field == L".." || field == L"\\")
        return field;
    return std::wstring(file_name_of(cursor_entry_path().value_or(L"")));
}

std::wstring var_DirShortName() {
    if (!reads_entries())
        return {};
    switch (cursor_entry_kind()) {
    case EntryKind::File:
    case EntryKind::Folder: return entry_name_of_cursor();
    case EntryKind::Drive:
    case EntryKind::Server: return name_field_of_cursor();
    case EntryKind::Share: return std::wstring(trim_blanks(slice(gLineBuf, 2, 22)));
    case EntryKind::Top: return std::wstring(kTopDirPattern);
    default: return {};
    }
}

// A leading dot starts no extension.
std::size_t extension_dot(std::wstring_view name) {
    const std::size_t dot = name.rfind(L'.');
    return dot == 0 ? name.npos : dot;
}

std::wstring var_DirFileName() {
    const std::wstring name = var_DirShortName();
    return name.substr(0, extension_dot(name));
}

std::wstring var_DirFileExt() {
    const std::wstring name = var_DirShortName();
    const std::size_t dot = name.rfind(L'.');
    return dot == name.npos ? L"" : name.substr(dot + 1);
}

std::optional<SYSTEMTIME> entry_time() {
    const std::wstring path = var_DirFullName();
    const auto status = path.empty() ? std::nullopt : file_status(path);
    if (!status)
        return std::nullopt;
    return to_local_time(status->writeTime);
}

std::wstring var_DirFileDateTime() {
    const auto t = entry_time();
    return t ? date_time_text(*t) : L"";
}

std::wstring var_DirFileDate() {
    const auto t = entry_time();
    return t ? date_text(*t) : L"";
}

std::wstring var_DirFileTime() {
    const auto t = entry_time();
    return t ? time_text(*t) : L"";
}

bool var_IsDir() {
    return is_listing_document();
}

bool var_IsList() {
    return is_line_list_document();
}

bool var_IsSubDir() {
    return is_listing_document() && cursor_entry_kind() == EntryKind::Folder;
}

// File-name arrays

// Folders count only when the pattern asks for names without an extension.
void build_file_name_array(const std::wstring& pattern, bool noExtension, bool fullPath) {
    gFileNameArray.clear();
    const std::wstring folder(trim_end(slice(pattern, 0, static_cast<int>(pattern.find_last_of(L"\\:") + 1)), L"\\"));
    const bool withFolders = pattern.ends_with(L'.');
    for_each_found(pattern, [&](const WIN32_FIND_DATAW& found) {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L".." || ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !withFolders) ||
            !pattern_keeps_name(name, pattern))
            return;
        std::wstring entry = fullPath ? concat(folder, L'\\', name) : std::wstring(name);
        if (noExtension)
            entry = entry.substr(0, std::min(entry.rfind(L'.'), entry.size()));
        gFileNameArray.push_back(std::move(entry));
    });
}

void cmd_dir_getarray(const CommandArgs& args) {
    gFileNameArray.clear();
    const std::wstring option = to_lower(unquoted(args.token(2)));
    if (args.argument_count() == 0 || (!option.empty() && option != L"/noext" && option != L"/fullname"))
        return fail_syntax(L"[dir.getarray /noext /fullpath]");
    const std::wstring pattern = normalize_path_pattern(get_command_argument(args, 1).value_or(L""), ExpandFolder::Yes);
    build_file_name_array(pattern, option == L"/noext", option == L"/fullname");
}

VarCell var_DirFiles(std::wstring_view suffix) {
    const int n = parse_number_argument(suffix);
    return n >= 1 && n <= std::ssize(gFileNameArray) ? gFileNameArray[n - 1] : L"NULL";
}

constexpr CommandEntry kArrayCommands[] = {{L"dir.getarray", cmd_dir_getarray}};
const Registration kCommandsRegistered(kArrayCommands);

constexpr SysVarEntry kEntryVariables[] = {
    {L"IsDir", var_IsDir},
    {L"IsList", var_IsList},
    {L"IsSubDir", var_IsSubDir},
    {L"DirFullName", var_DirFullName, kHoldsPath},
    {L"DirShortName", var_DirShortName, kHoldsPath},
    {L"DirFileName", var_DirFileName, kHoldsPath},
    {L"DirFileExt", var_DirFileExt},
    {L"DirFileDateTime", var_DirFileDateTime},
    {L"DirFileDate", var_DirFileDate},
    {L"DirFileTime", var_DirFileTime},
    {L"^DirFiles", var_DirFiles, kHoldsPath},
};
const Registration kVariablesRegistered(kEntryVariables);

} // namespace
