#include "macro/ui/file_dialogs.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/files/file_commands.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <algorithm>

decltype(&GetOpenFileNameW) gGetOpenFileNameCall = GetOpenFileNameW;
decltype(&GetSaveFileNameW) gGetSaveFileNameCall = GetSaveFileNameW;

std::vector<std::wstring> gChosenFiles;

namespace {

constexpr std::wstring_view kSection = L"FileDlg";
constexpr std::wstring_view kMissing = L"\x01";
constexpr int kOpenBufferUnits = 8192;
constexpr int kSaveBufferUnits = 260;
constexpr int kMaxFilterUnits = 255;
constexpr int kMaxChosenFiles = 1024;
constexpr std::size_t kMaxDefaultPatternUnits = 10;

std::wstring gSaveExt = L"NULL"; // %SaveExt

enum class DialogKind { Open, OpenMany, Save };

struct DialogRequest {
    std::wstring folder;
    std::wstring file;
    std::wstring title;
    std::wstring filter;
};

bool takes_default(const std::optional<std::wstring>& argument) {
    return !argument || argument->empty() || argument->starts_with(L'.');
}

std::wstring remembered_folder(std::wstring_view title, DialogKind kind) {
    if (kind == DialogKind::Save && gFollowPath)
        return current_folder();
    const std::wstring folder = ini_get_string({kSection, title}, kMissing);
    if (folder == kMissing)
        return gDocumentsDir;
    return folder.empty() ? current_folder() : folder;
}

DialogRequest read_request(const CommandArgs& args, DialogKind kind) {
    const bool isSave = kind == DialogKind::Save;
    DialogRequest request;
    const std::optional<std::wstring> title = get_command_argument(args, 3);
    request.title =
        takes_default(title) ? get_message_text(isSave ? L"Dialog/SaveFileTitle" : L"Dialog/OpenFileTitle") : *title;
    const std::optional<std::wstring> folder = get_command_argument(args, 1);
    request.folder = takes_default(folder) ? remembered_folder(request.title, kind) : *folder;
    const std::optional<std::wstring> file = get_command_argument(args, 2);
    request.file = file && !file->starts_with(L"NULL") ? *file : L"";
    const std::optional<std::wstring> filter = get_command_argument(args, 4);
    request.filter = takes_default(filter)
                         ? get_message_text(isSave ? L"Dialog/SaveFileFilter" : L"Dialog/OpenFileFilter")
                         : *filter;
    return request;
}

// "text (*.txt)|*.txt|": the pattern of the first pair gives the extension added to a bare name.
std::wstring default_extension(std::wstring_view filter) {
    const std::vector<std::wstring_view> fields = split(filter, L'|');
    if (fields.size() < 2 || fields[1].size() >= kMaxDefaultPatternUnits)
        return {};
    const std::size_t dot = fields[1].find(L'.');
    if (dot == std::wstring_view::npos)
        return {};
    const std::wstring_view extension = fields[1].substr(dot + 1);
    return extension.starts_with(L'*') ? L"TXT" : std::wstring(extension);
}

// The system wants NUL between the texts and two at the end.
std::wstring system_filter(std::wstring_view filter) {
    std::wstring separated(truncated(filter, kMaxFilterUnits));
    std::ranges::replace(separated, L'|', L'\0');
    return separated + std::wstring(2, L'\0');
}

// Offers a name with an extension under the filter's pair for it, which is added when the filter has none.
int filter_index_for(std::wstring& name, std::wstring& filter) {
    const std::wstring_view extension = extension_of(name);
    const std::wstring dotted = concat(L".", extension);
    const std::wstring pairEnd = concat(dotted, L")");
    if (!contains(filter, pairEnd))
        filter += formatted(L"%s file (*%s)|*%s|", extension, dotted, dotted);
    const std::size_t found = filter.find(pairEnd);
    name.resize(name.size() - dotted.size());
    return static_cast<int>(std::count(filter.begin(), filter.begin() + static_cast<std::ptrdiff_t>(found), L'('));
}

struct DialogOutcome {
    std::optional<std::wstring> buffer; // none after a cancel
    int filterIndex = 1;
};

DialogOutcome show_dialog(DialogKind kind, DialogRequest request) {
    refresh_screen();
    const bool isSave = kind == DialogKind::Save;
    int filterIndex = ini_get_int({kSection, isSave ? L"SaveFilter" : L"OpenFilter"}, 1);
    if (isSave) {
        const std::size_t dot = request.file.rfind(L'.');
        if (dot == 0 && request.file.find(L'.', 1) == std::wstring::npos)
            request.file.erase(0, 1);
        else if (!extension_of(request.file).empty() && dot != std::wstring::npos && dot > 0)
            filterIndex = filter_index_for(request.file, request.filter);
    }
    const std::wstring extension = default_extension(request.filter);
    const std::wstring filter = system_filter(request.filter);
    std::wstring buffer(isSave ? kSaveBufferUnits : kOpenBufferUnits, L'\0');
    std::ranges::copy(truncated(request.file, static_cast<int>(buffer.size()) - 1), buffer.begin());
    OPENFILENAMEW dialog{.lStructSize = sizeof(OPENFILENAMEW),
                         .hwndOwner = GetFocus() ? GetFocus() : gMainWindow,
                         .lpstrFilter = filter.c_str(),
                         .nFilterIndex = static_cast<DWORD>(std::max(filterIndex, 1)),
                         .lpstrFile = buffer.data(),
                         .nMaxFile = static_cast<DWORD>(buffer.size()),
                         .lpstrInitialDir = request.folder.c_str(),
                         .lpstrTitle = request.title.c_str(),
                         .Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                         .lpstrDefExt = extension.empty() ? nullptr : extension.c_str()};
    dialog.Flags |= isSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    if (kind == DialogKind::OpenMany)
        dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    const BOOL chosen = isSave ? gGetSaveFileNameCall(&dialog) : gGetOpenFileNameCall(&dialog);
    if (!chosen)
        return {};
    buffer.back() = L'\0';
    return {buffer, static_cast<int>(dialog.nFilterIndex)};
}

// "folder\0name\0name\0\0", or one full path.
std::vector<std::wstring_view> chosen_texts(std::wstring_view buffer) {
    std::vector<std::wstring_view> texts;
    while (!buffer.empty() && buffer.front() != L'\0') {
        const std::size_t end = std::min(buffer.find(L'\0'), buffer.size());
        texts.push_back(buffer.substr(0, end));
        buffer.remove_prefix(std::min(end + 1, buffer.size()));
    }
    return texts;
}

std::wstring_view folder_with_backslash(std::wstring_view path) {
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash + 1);
}

void open_files(const CommandArgs& args, DialogKind kind) {
    const DialogRequest request = read_request(args, kind);
    const DialogOutcome outcome = show_dialog(kind, request);
    const std::vector<std::wstring_view> texts =
        outcome.buffer ? chosen_texts(*outcome.buffer) : std::vector<std::wstring_view>();
    if (texts.empty()) {
        gString.clear();
        gExist = false;
        gCount = 0;
        gChosenFiles.clear();
        return;
    }
    gExist = true;
    const bool several = texts.size() > 1;
    if (kind == DialogKind::OpenMany) {
        gChosenFiles.clear();
        if (!several)
            gChosenFiles.emplace_back(texts[0]);
        for (std::size_t index = 1; index < texts.size() && std::ssize(gChosenFiles) < kMaxChosenFiles; ++index)
            gChosenFiles.push_back(join_path(texts[0], texts[index]));
        gCount = static_cast<int>(gChosenFiles.size());
    }
    if (!several)
        set_string_result(texts[0]);
    ini_write_string({kSection, request.title}, several ? texts[0] : folder_with_backslash(texts[0]));
    ini_write_int({kSection, L"OpenFilter"}, outcome.filterIndex);
}

void cmd_filedlg(const CommandArgs& args) {
    open_files(args, DialogKind::Open);
}

void cmd_filesdlg(const CommandArgs& args) {
    open_files(args, DialogKind::OpenMany);
}

void cmd_savedlg(const CommandArgs& args) {
    const DialogRequest request = read_request(args, DialogKind::Save);
    const DialogOutcome outcome = show_dialog(DialogKind::Save, request);
    if (!outcome.buffer || outcome.buffer->front() == L'\0') {
        gString.clear();
        gExist = false;
        return;
    }
    const std::wstring path = outcome.buffer->c_str();
    set_string_result(path);
    gExist = true;
    const std::wstring_view extension = extension_of(path);
    gSaveExt = extension.empty() ? L"NULL" : std::wstring(extension);
    if (const std::wstring_view folder = folder_with_backslash(path); !folder.empty()) {
        ini_write_string({kSection, request.title}, folder);
        ini_write_int({kSection, L"SaveFilter"}, outcome.filterIndex);
    }
}

} // namespace

void set_chosen_strings(std::vector<std::wstring> texts) {
    gChosenFiles = std::move(texts);
    gCount = static_cast<int>(gChosenFiles.size());
}

namespace {

VarCell var_Strings(std::wstring_view suffix) {
    const int n = std::max(to_int(suffix), 1);
    return n <= std::ssize(gChosenFiles) ? gChosenFiles[n - 1] : L"";
}

constexpr CommandEntry kFileDialogCommands[] = {
    {L"filedlg", cmd_filedlg},
    {L"filesdlg", cmd_filesdlg},
    {L"savedlg", cmd_savedlg},
};
const Registration kCommandsRegistered(kFileDialogCommands);

constexpr SysVarEntry kFileDialogVariables[] = {{L"^Strings", var_Strings}, {L"SaveExt", &gSaveExt}};
const Registration kVariablesRegistered(kFileDialogVariables);

} // namespace
