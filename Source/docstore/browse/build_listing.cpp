// Building a listing from a pattern, and the commands that list and change folders.
#include "StdLib/file.h"
#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/registry.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/descriptions.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/navigation.h"
#include "docstore/files/file_names.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Of the listing made last (DirDoc).
std::wstring gDescriptionFileName(kDirDocName);

constexpr std::wstring_view kAllFiles = L"*.*";
constexpr std::wstring_view kUnsortedOption = L"/O";
constexpr int kTypeValueBytes = 80;

struct DirEntry {
    std::wstring name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    SYSTEMTIME time{};

    bool is_folder() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
};

// The last-write time, or the creation time where a copy left the last-write time empty.
SYSTEMTIME entry_time(const WIN32_FIND_DATAW& found) {
    const FILETIME& written =
        (found.ftLastWriteTime.dwLowDateTime & 0x7fffffff) ? found.ftLastWriteTime : found.ftCreationTime;
    SYSTEMTIME local = to_local_time((FileTime(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    if (local.wYear <= 1601)
        local = {.wYear = 1980, .wMonth = 1, .wDay = 1};
    return local;
}

std::vector<DirEntry> find_entries(const std::wstring& pattern) {
    std::vector<DirEntry> entries;
    for_each_found(pattern, [&](const WIN32_FIND_DATAW& found) {
        if (pattern_keeps_name(found.cFileName, pattern))
            entries.push_back({found.cFileName, found.dwFileAttributes,
                               (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow, entry_time(found)});
    });
    return entries;
}

bool is_dot_entry(const DirEntry& entry) {
    return entry.name == L"." || entry.name == L"..";
}

// Folders first, each group by name. "." and ".." stay on top.
void sort_entries(std::vector<DirEntry>& entries) {
    std::ranges::stable_sort(entries, [](const DirEntry& a, const DirEntry& b) {
        if (is_dot_entry(a) != is_dot_entry(b))
            return is_dot_entry(a);
        if (a.is_folder() != b.is_folder())
            return a.is_folder();
        const int order = compare_ignoring_case(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
}

// What the system calls this kind of file, or the extension and a word for "file".
std::wstring type_text(const DirEntry& entry) {
    if (entry.is_folder())
        return get_message_text(L"Dir/DirName");
    const std::wstring_view extension = extension_of(entry.name);
    if (extension.empty() || extension.size() > 10)
        return get_message_text(L"Dir/FileType");
    const std::wstring fileClass = registry_text(HKEY_CLASSES_ROOT, concat(L'.', extension), nullptr, kTypeValueBytes);
    if (const std::wstring described =
            fileClass.empty() ? L"" : registry_text(HKEY_CLASSES_ROOT, fileClass, nullptr, kTypeValueBytes);
        !described.empty())
        return described;
    return concat(to_upper(extension), L' ', get_message_text(L"Dir/FileType"));
}

// "<HR>" and the like, right-aligned in the six cells of the time.
std::wstring attribute_tag(DWORD attributes) {
    std::wstring letters;
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        letters += L'S';
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        letters += L'H';
    if (attributes & FILE_ATTRIBUTE_READONLY)
        letters += L'R';
    if (letters.empty())
        return {};
    const std::wstring tag = concat(L'<', letters, L'>');
    return concat(std::wstring(6 - tag.size(), L' '), tag);
}

std::wstring fixed_part(const DirEntry& entry) {
    const SYSTEMTIME& t = entry.time;
    const int hour = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    std::wstring part = formatted(L" %10I64d %04d/%02d/%02d %02d:%02d%c ", entry.size, t.wYear, t.wMonth, t.wDay, hour,
                                  t.wMinute, t.wHour < 12 ? L'A' : L'P');
    if (entry.is_folder())
        part.replace(1, 10, L"<DIR>     ");
    if (const std::wstring tag = attribute_tag(entry.attributes); !tag.empty())
        part.replace(23, 6, tag);
    return part;
}

std::wstring entry_line(const DirEntry& entry, const ListingLayout& layout, const std::wstring& type,
                        std::wstring_view description) {
    std::wstring line = padded_to_width(entry.name, layout.nameColumns) + fixed_part(entry);
    if (layout.typeColumns)
        line += padded_to_width(type, layout.typeColumns + 1);
    line.back() = kDescriptionMark;
    line += truncated(description, std::max(0, kMaxLineUnits - length_of(line)));
    return std::wstring(trim_end(line));
}

std::wstring rule_line(const ListingLayout& layout) {
    const int n = layout.nameColumns;
    std::wstring rule(std::max(gScreenCols, layout.description_column()), L'=');
    for (const int blank : {n, n + 11, n + 29})
        rule[blank] = L' ';
    if (layout.typeColumns)
        rule[n + kFixedColumns + layout.typeColumns] = L' ';
    return rule;
}

std::wstring top_line(const ListingLayout& layout) {
    return concat(padded_to_width(LR"(\\)", layout.nameColumns + 1), L"<TOP>      0000/00/00 00:00A",
                  std::wstring(layout.description_column() - layout.nameColumns - 29, L' '),
                  get_message_text(L"Dir/MyComputer"));
}

// Up to and including its last "\" or ":".
std::wstring_view folder_part(std::wstring_view pattern) {
    const std::size_t end = pattern.find_last_of(L"\\:");
    return end == pattern.npos ? std::wstring_view() : pattern.substr(0, end + 1);
}

std::wstring listing_folder_name(std::wstring_view folder) {
    if (folder == L"\\" || folder.ends_with(L":\\") || !folder.ends_with(L'\\'))
        return std::wstring(folder);
    return std::wstring(folder.substr(0, folder.size() - 1));
}

// Where the new listing goes: beside a listing that the other pane shows, not over it.
std::wstring_view target_listing_name() {
    const EditPane* other = other_pane();
    if (other && other->document && other->document->fileName == kListingName)
        return kSecondListingName;
    return kListingName;
}

struct ListingTotals {
    std::int64_t files = 0;
    std::int64_t folders = 0;
    std::uint64_t bytes = 0;
};

ListingLayout plan_layout(const std::vector<DirEntry>& entries, std::vector<std::wstring>& types) {
    ListingLayout layout;
    for (const DirEntry& entry : entries)
        layout.nameColumns = std::max(layout.nameColumns, display_width(entry.name));
    if (gDirFileType) {
        layout.typeColumns = 4;
        for (const DirEntry& entry : entries) {
            types.push_back(type_text(entry));
            layout.typeColumns =
                std::max({layout.typeColumns, display_width(types.back()), entry.is_folder() ? 10 : 0});
        }
    }
    return layout;
}

std::vector<std::wstring> entry_lines(std::vector<DirEntry>& entries, const ListingLayout& layout,
                                      const std::vector<std::wstring>& types, const Descriptions& descriptions,
                                      ListingTotals& totals) {
    std::vector<std::wstring> lines;
    lines.reserve(entries.size() + 3);
    const std::wstring noType;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        DirEntry& entry = entries[k];
        if (entry.is_folder()) {
            if (!is_dot_entry(entry))
                ++totals.folders;
        } else {
            ++totals.files;
            totals.bytes += entry.size;
        }
        // The folder itself stands for the root of its drive.
        if (entry.name == L"." && gDirTop)
            entry.name = L"\\";
        const auto description = descriptions.find(to_lower(entry.name));
        lines.push_back(entry_line(entry, layout, k < types.size() ? types[k] : noType,
                                   description == descriptions.end() ? L"" : description->second));
    }
    return lines;
}

// Where the cursor starts: on "..", else on "\", else on the first entry.
LineNo starting_line_no(Document& listing) {
    if (line_text(listing, 4).starts_with(L".."))
        return 4;
    return line_text(listing, 3).starts_with(L'\\') ? 3 : 2;
}

void fill_listing(Document& listing, std::vector<std::wstring>& lines) {
    const ScopedValue unrecorded(gUndoEnabled, false);
    replace_line_at(listing, 0, lines.front());
    for (auto line = lines.begin() + 1; line != lines.end(); ++line)
        append_line(listing, *line);
    listing.modified = false;
}

// The layout and the entry lines of a listing of the pattern; none when nothing matches.
struct PlannedListing {
    ListingLayout layout;
    ListingTotals totals;
    std::vector<std::wstring> lines;
};

std::optional<PlannedListing> plan_listing(const std::wstring& pattern, bool sorted) {
    std::vector<DirEntry> entries = find_entries(pattern);
    if (entries.empty())
        return std::nullopt;
    if (sorted)
        sort_entries(entries);
    std::vector<std::wstring> types;
    PlannedListing planned{plan_layout(entries, types)};
    ListingLayout& layout = planned.layout;
    layout.pattern = pattern;
    const std::wstring folder(folder_part(pattern));
    const DescriptionFile descriptionFile = choose_description_file(folder);
    layout.descriptionFile = descriptionFile.name;
    gDescriptionFileName = descriptionFile.name;
    layout.hiddenDescriptions = descriptionFile.hidden;
    layout.firstEntryLineNo = gDirTop ? 3 : 2;
    const Descriptions descriptions = read_descriptions(concat(folder, descriptionFile.name));
    planned.lines = entry_lines(entries, layout, types, descriptions, planned.totals);
    return planned;
}

bool build_listing(const std::wstring& pattern, bool sorted) {
    std::optional<PlannedListing> planned = plan_listing(pattern, sorted);
    if (!planned) {
        gErrorKey = L"File/NameError";
        return false;
    }
    const ListingLayout& layout = planned->layout;
    const ListingTotals& totals = planned->totals;
    const std::wstring folder(folder_part(pattern));
    std::vector<std::wstring>& body = planned->lines;
    std::vector<std::wstring> lines{
        format_message(L"String/DirTitle", folder, totals.files, totals.folders, totals.bytes), rule_line(layout)};
    if (gDirTop)
        lines.push_back(top_line(layout));
    std::ranges::move(body, std::back_inserter(lines));

    Document* listing = reload_document(target_listing_name());
    if (!listing)
        return false;
    listing_layout(*listing) = layout;
    fill_listing(*listing, lines);
    gListingFolder = listing_folder_name(folder);
    cursor_to_line(starting_line_no(*listing));
    forget_listing_marks();
    mark_listing_fresh();
    return true;
}

// On a listing, a bare name is taken in the listing's folder.
std::optional<std::wstring> pattern_in_listing(std::wstring_view pattern) {
    if (!is_listing_document() || pattern.find_first_of(L":\\") != pattern.npos)
        return std::wstring(pattern);
    const auto folder = parse_dir_line();
    if (!folder)
        return std::nullopt;
    // ".txt" means "*.txt" there too.
    return concat(*folder, pattern.starts_with(L'.') && pattern != L".." ? L"*" : L"", pattern);
}

void cmd_dir(const CommandArgs& args) {
    std::wstring pattern = get_command_argument(args, kAllArguments).value_or(L"");
    bool sorted = true;
    if (starts_with_ignoring_case(pattern, kUnsortedOption)) {
        sorted = false;
        pattern.erase(0, kUnsortedOption.size() + (unit_at(pattern, 2) == L' ' ? 1 : 0));
    }
    std::ignore = list_files(pattern.empty() ? kAllFiles : pattern, ListingStart::NewHistory, sorted);
}

void cmd_redir() {
    std::ignore = list_files(listing_layout().pattern.empty() ? kAllFiles : std::wstring_view(listing_layout().pattern),
                             ListingStart::KeepHistory);
}

void cmd_cd(const CommandArgs& args) {
    if (args.argument_count() > 0 && !change_directory(get_command_argument(args, kAllArguments).value_or(L""))) {
        gErrorKey = L"File/DriverDirNotFound";
        return;
    }
    show_status_text(current_folder());
}

void cmd_md(const CommandArgs& args) {
    gError = CreateDirectoryW(get_command_argument(args, kAllArguments).value_or(L"").c_str(), nullptr) ? 0 : 1;
}

void cmd_rd(const CommandArgs& args) {
    gError = RemoveDirectoryW(get_command_argument(args, kAllArguments).value_or(L"").c_str()) ? 0 : 1;
}

constexpr CommandEntry kListingCommands[] = {
    {L"dir", cmd_dir}, {L"DIR", cmd_dir}, {L"redir", cmd_redir}, {L"cd", cmd_cd}, {L"CD", cmd_cd},
    {L"md", cmd_md},   {L"MD", cmd_md},   {L"rd", cmd_rd},       {L"RD", cmd_rd},
};
const Registration kCommandsRegistered(kListingCommands);

// The listed folder's "dir.doc" becomes its hidden "descript.ion", and the listing shows it. One that is there already
// is kept: nothing is written over.
void convert_dir_doc() {
    const std::optional<std::wstring> folder = parse_dir_line();
    if (!folder)
        return;
    const std::wstring dirDoc = concat(*folder, kDirDocName);
    const std::wstring descriptIon = concat(*folder, kDescriptIonName);
    if (folder->empty() || !path_exists(dirDoc)) {
        gErrorKey = L"File/RenameNoEntry";
        return;
    }
    if (!MoveFileExW(dirDoc.c_str(), descriptIon.c_str(), 0)) {
        gErrorKey = L"File/RenameExist";
        return;
    }
    SetFileAttributesW(descriptIon.c_str(), GetFileAttributesW(descriptIon.c_str()) | FILE_ATTRIBUTE_HIDDEN);
    cmd_redir();
}

void set_dir_doc_name(const OptionValue& value) {
    constexpr std::size_t kMaxNameUnits = 259;
    const std::wstring_view name = trim_blanks(value.text);
    if (equals_ignoring_case(name, L"/CONVERT"))
        return convert_dir_doc();
    gDirDocName = truncated(name, kMaxNameUnits);
}

constexpr OptionAction kListingOptions[] = {
    {L"DIRTOP", &gDirTop},
    {L"DIRFILETYPE", &gDirFileType},
    {L"DIRDOCNAME", set_dir_doc_name},
};
const Registration kOptionsRegistered(kListingOptions);

// DirPath and DirFileNo are kept for old macros that read them; nothing sets them.
constexpr SysVarEntry kListingVariables[] = {
    {L"DirFileType", &gDirFileType},
    {L"DirDoc", &gDescriptionFileName, kHoldsPath},
    {L"DirPath", +[] { return std::wstring(); }, kHoldsPath},
    {L"DirFileNo", +[] { return 0; }},
};
const Registration kVariablesRegistered(kListingVariables);

} // namespace

std::vector<std::wstring> folder_preview_lines(std::wstring_view folder) {
    auto planned = plan_listing(normalize_path_pattern(folder, ExpandFolder::Yes), true);
    return planned ? std::move(planned->lines) : std::vector<std::wstring>{};
}

bool list_files(std::wstring_view pattern, ListingStart start, bool sorted) {
    if (start == ListingStart::NewHistory)
        free_listing_history();
    if (pattern == kTopDirPattern) {
        build_top_dir();
        return true;
    }
    const auto inListing = start == ListingStart::NewHistory ? pattern_in_listing(pattern) : std::wstring(pattern);
    if (!inListing)
        return false;
    return build_listing(normalize_path_pattern(*inListing, ExpandFolder::Yes), sorted);
}
