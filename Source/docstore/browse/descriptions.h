// The description file of a folder: a line per entry, its name (between double quotes when it holds a blank), one
// blank and the description. The listing shows each description behind its entry; saving the listing writes them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

constexpr std::wstring_view kDirDocName = L"dir.doc";
constexpr std::wstring_view kDescriptIonName = L"descript.ion";

// By the entry's name in lower case. Where a name has several lines, the first one counts.
using Descriptions = std::unordered_map<std::wstring, std::wstring>;

struct DescriptionFile {
    std::wstring name;
    bool hidden = false; // "descript.ion" is kept hidden
};

// "descript.ion" when it is there or "dir.doc" is not, else "dir.doc"; DIRDOCNAME's name when it gives one.
DescriptionFile choose_description_file(std::wstring_view folder);

// The entry's name and its description; none for a line that names no entry.
std::optional<std::pair<std::wstring, std::wstring>> parse_description_line(std::wstring_view line);

// Read in the file's own code page. A file that is missing, unreadable or not text gives none.
Descriptions read_descriptions(std::wstring_view path);

// Writes the descriptions of the current listing to its folder's description file, or to `folder` when given.
// False, with the document unchanged, when the file could not be written.
bool save_listing_descriptions(std::optional<std::wstring_view> folder);
