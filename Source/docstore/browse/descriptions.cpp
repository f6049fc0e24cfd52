#include "docstore/browse/descriptions.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/load.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "screen/services.h"

#include <unordered_set>
#include <vector>

namespace {

// The lines of the description file that are the listing's own work are never written back.
constexpr std::wstring_view kTemporaryMark = L".QX_";

std::wstring description_line(std::wstring_view name, std::wstring_view description) {
    return contains(name, L' ') ? concat(L'"', name, L"\" ", description) : concat(name, L' ', description);
}

bool is_written_back(std::wstring_view line) {
    const std::wstring deleted = get_message_text(L"String/DirDel");
    return !line.empty() && !contains(line, kTemporaryMark) && (deleted == L"NULL" || !contains(line, deleted));
}

// What the listing says of its entries, and the names of all the entries it shows.
struct ListedDescriptions {
    std::vector<std::wstring> lines;
    std::unordered_set<std::wstring> names; // in lower case
};

ListedDescriptions listed_descriptions(Document& listing, const ListingLayout& layout) {
    ListedDescriptions listed;
    for (LineNo lineNo = layout.firstEntryLineNo; lineNo < listing.totalLines; ++lineNo) {
        const std::wstring_view line = line_text(listing, lineNo);
        if (!is_real_entry(line, lineNo))
            continue;
        const std::wstring name = entry_name_field(line, layout);
        listed.names.insert(to_lower(name));
        const std::wstring_view description = entry_description(line, layout);
        if (!description.empty() && is_written_back(line))
            listed.lines.push_back(description_line(name, description));
    }
    return listed;
}

// The lines of the old file about entries that the listing did not show, as they stood.
void keep_unlisted(std::vector<std::wstring>& lines, const std::wstring& path,
                   const std::unordered_set<std::wstring>& listedNames) {
    for (std::wstring& old : read_text_lines(path).value_or(std::vector<std::wstring>{})) {
        const auto entry = parse_description_line(old);
        if (!entry || !listedNames.contains(to_lower(entry->first)))
            lines.push_back(std::move(old));
    }
}

bool is_text(const std::wstring& path) {
    std::optional<InputFile> file = InputFile::open(path);
    return file && is_text_file(*file).is_text();
}

bool set_hidden(const std::wstring& path, bool hidden) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD wanted = hidden ? attributes | FILE_ATTRIBUTE_HIDDEN : attributes & ~FILE_ATTRIBUTE_HIDDEN;
    return wanted == attributes || SetFileAttributesW(path.c_str(), wanted);
}

std::optional<std::wstring> target_folder(std::optional<std::wstring_view> folder) {
    if (!folder)
        return parse_dir_line();
    if (folder->ends_with(L'\\') || folder->ends_with(L':'))
        return std::wstring(*folder);
    return concat(*folder, L'\\');
}

bool lists_every_file(std::wstring_view pattern) {
    return pattern.empty() || file_name_of(pattern) == L"*.*";
}

} // namespace

DescriptionFile choose_description_file(std::wstring_view folder) {
    if (!gDirDocName.empty())
        return {gDirDocName, equals_ignoring_case(gDirDocName, kDescriptIonName)};
    // That edition keeps its descriptions in "dir.doc" whatever else the folder holds.
    if (gEdition.isOrlith)
        return {std::wstring(kDirDocName), false};
    if (path_exists(join_path(folder, kDirDocName)) && !path_exists(join_path(folder, kDescriptIonName)))
        return {std::wstring(kDirDocName), false};
    return {std::wstring(kDescriptIonName), true};
}

std::optional<std::pair<std::wstring, std::wstring>> parse_description_line(std::wstring_view line) {
    std::size_t nameEnd = 0;
    std::size_t textStart = 0;
    std::wstring_view name;
    if (line.starts_with(L'"')) {
        nameEnd = line.find(L'"', 1);
        if (nameEnd == line.npos)
            return std::nullopt;
        name = line.substr(1, nameEnd - 1);
        textStart = nameEnd + 1;
    } else {
        nameEnd = std::min(line.find(L' '), line.size());
        name = line.substr(0, nameEnd);
        textStart = nameEnd;
    }
    if (name.empty())
        return std::nullopt;
    if (unit_at(line, static_cast<int>(textStart)) == L' ')
        ++textStart;
    return std::pair{std::wstring(name), std::wstring(slice(line, static_cast<int>(textStart)))};
}

Descriptions read_descriptions(std::wstring_view path) {
    Descriptions descriptions;
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return descriptions;
    const TextTest test = is_text_file(*file);
    if (!test.is_text())
        return descriptions;
    LineReader reader(*file, test.encoding.codePage, detect_line_end(*file, test.encoding.codePage));
    while (const auto line = reader.read_text_line())
        if (auto entry = parse_description_line(*line))
            descriptions.try_emplace(to_lower(entry->first), std::move(entry->second));
    return descriptions;
}

bool save_listing_descriptions(std::optional<std::wstring_view> folder) {
    show_status_text(get_message_text(L"File/SaveDir"));
    Document& listing = *gCurrentDocument;
    const ListingLayout& layout = listing_layout(listing);
    const auto listedFolder = target_folder(folder);
    if (!listedFolder || layout.pattern == kTopDirPattern || layout.descriptionFile.empty())
        return false;
    const std::wstring path = concat(*listedFolder, layout.descriptionFile);
    // Whatever a file of that name holds, if it is not our text it is not ours to replace.
    if (path_exists(path) && !is_text(path)) {
        gErrorKey = L"File/DirDocNotText";
        return false;
    }
    ListedDescriptions listed = listed_descriptions(listing, layout);
    if (!lists_every_file(layout.pattern))
        keep_unlisted(listed.lines, path, listed.names);
    if (listed.lines.empty()) {
        if (path_exists(path) && (!set_hidden(path, false) || !DeleteFileW(path.c_str()))) {
            gErrorKey = L"File/SaveError";
            return false;
        }
        gInfoKey = L"File/SaveOK";
        return true;
    }
    if (!write_text_lines(path, listed.lines, {kCodePageUtf16Le, true})) {
        gErrorKey = L"File/SaveError";
        return false;
    }
    if (layout.hiddenDescriptions)
        std::ignore = set_hidden(path, true);
    gInfoKey = L"File/SaveOK";
    return true;
}
