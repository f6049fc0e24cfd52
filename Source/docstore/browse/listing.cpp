#include "docstore/browse/listing.h"
#include "docstore/files/file_names.h"

#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"

std::wstring gListingFolder;
bool gDirTop = true;
bool gDirFileType = false;
std::wstring gDirDocName;

namespace {

ListingLayout gLayouts[2];

constexpr std::wstring_view kFolderField = L"<DIR>";
constexpr std::wstring_view kTopField = L"<TOP>";
constexpr std::wstring_view kParentName = L"..";
constexpr std::wstring_view kRootName = L"\\";

// The text at a display column of a line, to its end.
std::wstring_view from_column(std::wstring_view line, int column) {
    const Extent start = index_of_column(line, column);
    return start.columns == column ? slice(line, start.units) : std::wstring_view();
}

bool message_begins(std::wstring_view line, MessageKey key, int units = INT32_MAX) {
    const std::wstring text = get_message_text(key);
    const std::wstring_view prefix = truncated(text, units);
    return !prefix.empty() && text != L"NULL" && line.starts_with(prefix);
}

// Every entry line, and only an entry line, has the description mark where its description begins.
bool has_description_mark(std::wstring_view line, const ListingLayout& layout) {
    return from_column(line, layout.description_column() - 1).starts_with(kDescriptionMark);
}

bool is_drive_line(std::wstring_view line) {
    return line.size() >= 3 && is_ascii_letter(line[0]) && line[1] == L':' && line[2] == L' ';
}

std::wstring_view parent_folder(std::wstring_view folder) {
    const std::wstring_view path = folder.size() > 3 ? trim_end(folder, L"\\") : folder;
    return folder_of(path);
}

// The system's spelling of an entry that exists.
std::wstring spelled_as_stored(const std::wstring& path) {
    if (!has_drive(path) || has_wildcard(path))
        return path;
    WIN32_FIND_DATAW found;
    if (!FindHandle(null_if_invalid(FindFirstFileW(path.c_str(), &found))))
        return path;
    return join_path(folder_of(path), found.cFileName);
}

} // namespace

bool is_listing_name(std::wstring_view fileName) {
    return fileName == kListingName || fileName == kSecondListingName;
}

bool is_listing_document() {
    return gCurrentDocument && is_listing_name(gCurrentDocument->fileName);
}

bool is_line_list_document() {
    return is_listing_document() || (gCurrentDocument && gCurrentDocument->fileName == L".MEMORY_DIR");
}

bool is_directory_listing(const Document& document) {
    return is_listing_name(document.fileName);
}

ListingLayout& listing_layout(const Document& document) {
    return gLayouts[document.fileName == kSecondListingName ? 1 : 0];
}

ListingLayout& listing_layout() {
    static const Document kNone;
    return listing_layout(gCurrentDocument ? *gCurrentDocument : kNone);
}

void adopt_listing_layout(Document& document) {
    if (!is_directory_listing(document))
        return;
    const std::wstring_view rule = line_text(document, 1);
    const std::size_t blank = rule.find(L' ');
    ListingLayout& layout = listing_layout(document);
    layout = {};
    if (rule.starts_with(L'=') && blank != rule.npos)
        layout.nameColumns = display_width(rule.substr(0, blank));
    layout.firstEntryLineNo = line_text(document, 2).starts_with(LR"(\\)") ? 3 : 2;
}

bool select_listing_folder() {
    if (!is_listing_document())
        return false;
    if (const auto folder = parse_dir_line(); folder && !folder->empty())
        gListingFolder =
            folder->size() > 1 && !folder->ends_with(L":\\") ? folder->substr(0, folder->size() - 1) : *folder;
    gErrorKey = {};
    return true;
}

EntryKind listing_entry_kind(std::wstring_view line, LineNo lineNo) {
    if (lineNo == 0 && !line.starts_with(L'<'))
        return EntryKind::Title;
    const ListingLayout& layout = listing_layout();
    const std::wstring_view field = from_column(line, layout.nameColumns + 1);
    // The "<TOP>" line has the fixed part of an entry but no description mark: its text stands where a
    // description would.
    if (field.starts_with(kTopField) && line.starts_with(LR"(\\)"))
        return EntryKind::Top;
    if (has_description_mark(line, layout))
        return field.starts_with(kFolderField) ? EntryKind::Folder : EntryKind::File;
    if (is_drive_line(line))
        return EntryKind::Drive;
    if (line.starts_with(LR"(\\)") && unit_at(line, 2, L' ') != L' ')
        return EntryKind::Server;
    if (line.starts_with(LR"(  \)"))
        return EntryKind::Share;
    if (line.starts_with(L"=====") || message_begins(line, L"Dir/OtherType", 5))
        return EntryKind::Other;
    if (message_begins(line, L"TopDir/Desktop"))
        return EntryKind::Desktop;
    if (message_begins(line, L"TopDir/MyDocument"))
        return EntryKind::Documents;
    return EntryKind::Other;
}

EntryKind cursor_entry_kind() {
    if (!gCurrentDocument)
        return EntryKind::Other;
    return listing_entry_kind(gLineBuf, gCurrentDocument->currentLineNo);
}

std::optional<std::wstring> parse_dir_line() {
    const std::wstring_view title = line_text(*gCurrentDocument, 0);
    if (title.empty())
        return std::wstring();
    const std::size_t lastSlash = title.rfind(L'\\');
    if ((!has_drive(title) && !title.starts_with(L'\\')) || lastSlash == title.npos) {
        gErrorKey = L"File/DirHeadBad";
        return std::nullopt;
    }
    return std::wstring(title.substr(0, lastSlash + 1));
}

std::wstring entry_name_field(std::wstring_view line, const ListingLayout& layout) {
    return std::wstring(trim_blanks(slice(line, 0, index_of_column(line, layout.nameColumns).units)));
}

std::wstring without_trailing_digit(std::wstring_view name) {
    const int size = length_of(name);
    if (size > 2 && name[size - 1] >= L'1' && name[size - 1] <= L'9' && name[size - 2] == L' ')
        return std::wstring(trim_blanks(name.substr(0, size - 1)));
    return std::wstring(name);
}

bool pattern_keeps_name(std::wstring_view name, std::wstring_view pattern) {
    return !pattern.ends_with(L'.') || !contains(name, L'.') || name == L"." || name == L"..";
}

std::optional<std::wstring> listing_entry_path(std::wstring_view line) {
    const auto folder = parse_dir_line();
    if (!folder)
        return std::nullopt;
    const ListingLayout& layout = listing_layout();
    const std::wstring_view field = slice(line, 0, index_of_column(line, layout.nameColumns).units);
    const std::wstring name = std::wstring(trim_end(field));
    if (name == kParentName)
        return join_path(parent_folder(*folder), L"");
    if (name == kRootName && has_drive(*folder))
        return folder->substr(0, 3);
    // The name as it stands wins; only a name that is not there may be a drive line's "C: 2".
    std::wstring path = concat(*folder, name);
    if (!path_exists(path))
        path = concat(*folder, without_trailing_digit(trim_blanks(name)));
    return path_exists(path) ? spelled_as_stored(path) : path;
}

std::optional<std::wstring> cursor_entry_path() {
    return listing_entry_path(gLineBuf);
}

bool is_real_entry(std::wstring_view line, LineNo lineNo) {
    const EntryKind kind = listing_entry_kind(line, lineNo);
    if (kind != EntryKind::File && kind != EntryKind::Folder)
        return false;
    const std::wstring name = entry_name_field(line, listing_layout());
    return name != kParentName && name != kRootName && name != L".";
}

std::wstring_view entry_description(std::wstring_view line, const ListingLayout& layout) {
    return from_column(line, layout.description_column());
}

bool is_marked_line(std::wstring_view line, const ListingLayout& layout) {
    return from_column(line, layout.nameColumns).starts_with(kMarkCell);
}
