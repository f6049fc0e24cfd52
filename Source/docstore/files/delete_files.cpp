#include "docstore/files/delete_files.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/files/file_names.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"

#include <shellapi.h>

namespace {

bool send_to_recycle_bin(const std::wstring& fullPath, bool ask) {
    std::wstring paths = fullPath;
    paths.push_back(L'\0'); // the list of paths ends in an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = paths.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_SILENT | (ask ? 0 : FOF_NOCONFIRMATION);
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

struct DeleteRequest {
    bool ask = false;
    std::wstring name;
};

// "/q" in front of the name asks first. The name is all the rest, blanks and all.
DeleteRequest read_request(const CommandArgs& args) {
    const bool ask = equals_ignoring_case(args.token(1), L"/q");
    if (!ask)
        return {false, get_command_argument(args, kAllArguments).value_or(L"")};
    std::wstring_view rest = trim_blanks(args.rest(2));
    if (rest.size() >= 2 && rest.starts_with(L'"') && rest.ends_with(L'"'))
        rest = rest.substr(1, rest.size() - 2);
    return {true, rest.size() <= kMaxArgumentUnits ? std::wstring(rest) : std::wstring()};
}

void recycle(const std::wstring& fullPath, bool ask) {
    if (gRecycleCall(fullPath, ask) && !path_exists(fullPath))
        gInfoKey = L"File/XDeleteOK";
    else
        gError = 1;
}

void delete_file(const std::wstring& fullPath, bool ask) {
    if (ask && message_box(format_message(L"File/DeleteQuery", fullPath), MB_OKCANCEL) != IDOK) {
        gError = 1;
        return;
    }
    const bool deleted = DeleteFileW(fullPath.c_str());
    if (!deleted)
        gError = 1;
    // Only told to a user, and no error that would stop a macro: `Error` holds the outcome.
    if (gTypedCommand)
        gInfoKey = deleted ? L"File/DeleteOK" : L"File/NotFoundOrDeleteError";
}

// `xdel` always uses the recycle bin; `del` and `erase` do for a folder only, and delete a file at once.
void delete_files(const CommandArgs& args) {
    gError = 0;
    const DeleteRequest request = read_request(args);
    if (request.name.empty()) {
        gError = 1;
        if (gTypedCommand)
            gErrorKey = L"File/NameError";
        return;
    }
    const std::wstring fullPath = full_path(request.name);
    if (args.token(0).starts_with(L"xdel") || is_existing_folder(fullPath))
        recycle(fullPath, request.ask);
    else
        delete_file(fullPath, request.ask);
}

constexpr CommandEntry kDeleteCommands[] = {
    {L"xdel", delete_files},
    {L"del", delete_files},
    {L"erase", delete_files},
};
const Registration kCommandsRegistered(kDeleteCommands);

} // namespace

bool (*gRecycleCall)(const std::wstring& fullPath, bool ask) = send_to_recycle_bin;
