#include "docstore/files/file_groups.h"

#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/ini_file.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"

bool gAutoLoadGroup = false;
std::wstring gStartupFileGroup;

namespace {

constexpr IniKey kGroupInUse{L"SET", L"FILEGROUP"};
constexpr std::wstring_view kSection = L"FILEGROUP";
constexpr std::wstring_view kFolder = L"filegroup";
constexpr std::wstring_view kDefaultGroup = L"Default";
constexpr std::wstring_view kClosingAll = L".quitall";
constexpr int kLongestPathUnits = 1023;

bool is_bare(std::wstring_view name) {
    return !contains(name, L'\\') && !contains(name, L':');
}

std::wstring group_folder() {
    return user_path(kFolder);
}

bool is_help_text_alone() {
    return gDocumentCount == 1 && equals_ignoring_case(gCurrentDocument->fileName, program_path(L"QX.TXT"));
}

// A bare name other than the one in use becomes the one in use.
void take_as_group_in_use(std::wstring_view name, std::wstring_view inUse) {
    if (is_bare(name) && !equals_ignoring_case(name, inUse))
        ini_write_string(kGroupInUse, name);
}

// The file to save to; empty when nothing is to be saved.
std::wstring file_to_save(std::optional<std::wstring_view> name) {
    const std::wstring inUse = ini_get_string(kGroupInUse);
    if (name) {
        take_as_group_in_use(*name, inUse);
        return file_group_path(*name);
    }
    if (inUse.empty()) {
        ini_write_string(kGroupInUse, kDefaultGroup);
        return file_group_path(L"default");
    }
    return is_bare(inUse) ? file_group_path(inUse) : std::wstring();
}

std::wstring file_to_load(std::optional<std::wstring_view> name) {
    const std::wstring inUse = ini_get_string(kGroupInUse);
    if (name) {
        take_as_group_in_use(*name, inUse);
        return file_group_path(*name);
    }
    if (contains(inUse, L'\\') && contains(inUse, L':'))
        return inUse;
    return file_group_path(inUse.empty() ? kDefaultGroup : std::wstring_view(inUse));
}

// The current document, or the nearest before it that the group holds.
const Document* current_in_group() {
    const Document* document = gCurrentDocument;
    for (int step = 0; step < gDocumentCount && !belongs_in_file_group(*document); ++step)
        document = document->prev;
    return belongs_in_file_group(*document) ? document : nullptr;
}

// "[line 12][column 5]", as it was written: the two numbers and nothing else are taken from it.
std::pair<int, int> position_of(std::wstring_view text) {
    const std::size_t line = text.find(L"[line ");
    const std::size_t column = text.find(L"[column ");
    return {line == std::wstring_view::npos ? 1 : std::max(1, to_int(text.substr(line + 6))),
            column == std::wstring_view::npos ? 1 : std::max(1, to_int(text.substr(column + 8)))};
}

void open_at(const std::wstring& path, std::wstring_view position) {
    if (!open_document(path))
        return;
    const auto [line, column] = position_of(position);
    call_command(L"line", {std::to_wstring(line)});
    call_command(L"column", {std::to_wstring(column)});
}

// The empty document that start-up made has had its day once the group brings others.
void drop_startup_blank() {
    if (gDocumentCount > 1 && gNonameDocument && is_open(gNonameDocument)) {
        if (document_char_count(*gNonameDocument) == 0 && !gNonameDocument->modified)
            close_document(*gNonameDocument);
        gNonameDocument = nullptr;
    }
}

std::optional<std::wstring_view> name_argument(const CommandArgs& args, std::wstring& storage) {
    if (args.argument_count() == 0)
        return std::nullopt;
    storage = get_command_argument(args, 1).value_or(L"");
    return storage;
}

void cmd_filegroup_save(const CommandArgs& args) {
    std::wstring name;
    save_file_group(name_argument(args, name));
}

void cmd_filegroup_load(const CommandArgs& args) {
    std::wstring name;
    const auto group = name_argument(args, name);
    if (!confirm_close_all())
        return;
    Document* holder = open_document(kClosingAll);
    if (!holder)
        return;
    for (Document* document : open_documents())
        if (document != holder)
            close_document(*document);
    load_file_group(group);
    // An empty or missing group leaves the usual blank document, never none.
    if (gDocumentCount == 1)
        open_document(L"NONAME");
    if (is_open(holder))
        close_document(*holder);
}

std::wstring var_FileGroup() {
    if (gStartupFileGroup.empty())
        return ini_get_string(kGroupInUse);
    const std::wstring folder = group_folder() + L'\\';
    if (starts_with_ignoring_case(gStartupFileGroup, folder) && ends_with_ignoring_case(gStartupFileGroup, L".fg"))
        return std::wstring(stem_of(gStartupFileGroup));
    return gStartupFileGroup;
}

constexpr CommandEntry kGroupCommands[] = {{L"filegroup.save", cmd_filegroup_save},
                                           {L"filegroup.load", cmd_filegroup_load}};
const Registration kCommandsRegistered(kGroupCommands);

constexpr SysVarEntry kGroupVariables[] = {{L"FileGroup", var_FileGroup, kHoldsPath}};
const Registration kVariablesRegistered(kGroupVariables);

constexpr OptionAction kGroupOptions[] = {{L"AUTOLOAD", &gAutoLoadGroup}};
const Registration kOptionsRegistered(kGroupOptions);

} // namespace

std::wstring file_group_path(std::wstring_view name) {
    return is_bare(name) ? join_path(group_folder(), concat(name, L".fg")) : std::wstring(name);
}

bool belongs_in_file_group(const Document& document) {
    return !contains(to_upper(document.fileName), L"NONAME") && !document.fileName.starts_with(L'.') &&
           !document.bigFile;
}

void save_file_group(std::optional<std::wstring_view> name) {
    if (!gCurrentDocument || is_help_text_alone())
        return;
    const std::wstring path = file_to_save(name);
    if (path.empty())
        return;
    if (folder_of(path) == group_folder())
        CreateDirectoryW(group_folder().c_str(), nullptr);
    IniFile group(path);
    group.remove_section(kSection);
    int count = 0;
    for (const Document* document : open_documents()) {
        if (!belongs_in_file_group(*document))
            continue;
        ++count;
        group.set(kSection, formatted(L"FILE%d", count), document->fileName);
        group.set(kSection, formatted(L"FILEATTR%d", count),
                  formatted(L"[line %I64d][column %d]", document->currentLineNo + 1, document->column + 1));
    }
    if (count > 0) {
        group.set(kSection, L"COUNT", std::to_wstring(count));
        if (const Document* current = current_in_group())
            group.set(kSection, L"CURRENT", current->fileName);
    } else {
        // An empty section says that the group holds nothing.
        group.set(kSection, L"COUNT", L"0");
        group.remove_key(kSection, L"COUNT");
    }
    std::ignore = group.save();
}

void load_file_group(std::optional<std::wstring_view> name, Document* commandLineDocument) {
    const IniFile group(file_to_load(name));
    const int count = group.get_int(kSection, L"COUNT", 0);
    for (int index = 1; index <= count; ++index) {
        const std::wstring path(
            truncated(group.get(kSection, formatted(L"FILE%d", index)).value_or(L""), kLongestPathUnits));
        if (path.empty() || !path_exists(path))
            continue;
        open_at(path, group.get(kSection, formatted(L"FILEATTR%d", index)).value_or(L""));
        gErrorKey = {};
    }
    drop_startup_blank();
    const std::wstring current(truncated(group.get(kSection, L"CURRENT").value_or(L""), kLongestPathUnits));
    if (!current.empty() && !current.starts_with(L'.') && path_exists(current))
        open_document(current);
    if (gDocumentCount > 1 && commandLineDocument && is_open(commandLineDocument))
        activate_document(*commandLineDocument);
    gErrorKey = {};
}
