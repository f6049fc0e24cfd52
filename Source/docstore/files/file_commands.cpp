#include "docstore/files/file_commands.h"

#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "StdLib/text.h"
#include "docstore/files/file_names.h"
#include "docstore/files/load.h"
#include "docstore/settings/folders.h"
#include "macro/services.h"

bool gExist = false;

namespace {

bool gPathExist = false;
bool gInMemory = false;

bool is_bare_name(std::wstring_view name) {
    return !name.empty() && !name.starts_with(L'.') && !name.starts_with(L'\\') && !has_drive(name);
}

bool find_file_in_path(const std::wstring& name) {
    const std::wstring folders =
        system_text([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
    return !folders.empty() && SearchPathW(folders.c_str(), name.c_str(), nullptr, 0, nullptr, nullptr) != 0;
}

void cmd_exist(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, kAllArguments).value_or(L"");
    gExist = path_exists(name) || (is_bare_name(name) && path_exists(find_data_file(name)));
    gPathExist = gExist || (is_bare_name(name) && find_file_in_path(name));
    gInMemory = find_document(document_name(name)) != nullptr;
}

void cmd_existtxt(const CommandArgs& args) {
    gExist = false;
    if (args.argument_count() == 0)
        return fail_syntax(L"[existtxt filename]");
    auto file = InputFile::open(get_command_argument(args, kAllArguments).value_or(L""));
    gExist = file && file->size() > 0 && is_text_file(*file).is_text();
}

// "." stands for the current document's file.
std::wstring source_argument(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, 1).value_or(L"");
    return name == L"." ? gCurrentDocument->fileName : name;
}

MessageKey rename_error_key(DWORD reason) {
    switch (reason) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return L"File/RenameNoEntry";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return L"File/RenameExist";
    case ERROR_NOT_SAME_DEVICE: return L"File/RenameExdev";
    default: return {};
    }
}

void list_for_renaming(std::wstring_view pattern) {
    if (call_command(L"dir", {pattern}))
        call_command(L"GenRenameList");
}

void cmd_rename(const CommandArgs& args) {
    if (args.argument_count() == 1)
        return list_for_renaming(get_command_argument(args, 1).value_or(L""));
    if (args.argument_count() != 2)
        return fail_syntax(L"[rename]");
    gError = 0;
    const std::wstring oldName = source_argument(args);
    const std::wstring newName = get_command_argument(args, 2).value_or(L"");
    if (MoveFileExW(oldName.c_str(), newName.c_str(), 0))
        gInfoKey = L"File/RenameOK";
    else
        fail_file_command(rename_error_key(GetLastError()));
}

// The system refuses to copy a file onto itself, so a move never deletes the only copy.
bool copy_file(const CommandArgs& args) {
    const std::wstring source = source_argument(args);
    const std::wstring target = target_file_name(get_command_argument(args, 2).value_or(L""), file_name_of(source));
    return CopyFileW(source.c_str(), target.c_str(), FALSE);
}

void cmd_copy(const CommandArgs& args) {
    gError = 0;
    if (args.argument_count() != 2)
        fail_syntax(L"[copy]");
    else if (copy_file(args))
        gInfoKey = L"File/CopyOK";
    else
        fail_file_command(L"File/CopyError");
}

void cmd_move(const CommandArgs& args) {
    gError = 0;
    if (args.argument_count() != 2)
        fail_syntax(L"[move]");
    else if (copy_file(args) && DeleteFileW(source_argument(args).c_str()))
        gInfoKey = L"File/MoveOK";
    else
        fail_file_command(L"File/MoveError");
}

constexpr CommandEntry kFileCommands[] = {
    {L"exist", cmd_exist}, {L"existtxt", cmd_existtxt}, {L"rename", cmd_rename},
    {L"copy", cmd_copy},   {L"move", cmd_move},
};
const Registration kCommandsRegistered(kFileCommands);

constexpr SysVarEntry kFileVariables[] = {{L"Exist", &gExist}, {L"PathExist", &gPathExist}, {L"InMemory", &gInMemory}};
const Registration kVariablesRegistered(kFileVariables);

} // namespace
