// A folder shown as a pseudo-document, one line per entry, and how every listing operation reads those lines back.
//
// An entry line, by display columns, with N the name width, T the type width (0 without DIRFILETYPE) and
// D = N + 30 + (T ? T + 1 : 0):
//   0..N-1 name   N mark cell (blank, or kMarkCell)   N+1..N+10 size or "<DIR>"   N+12..N+21 date
//   N+23..N+28 time and A/P, or an attribute tag such as "<HR>"   N+30.. type   D-1 kDescriptionMark   D.. description
#pragma once

#include "docstore/model/document.h"

#include <optional>
#include <string>
#include <string_view>

constexpr std::wstring_view kListingName = L".DIR";
constexpr std::wstring_view kSecondListingName = L".DIR1";
constexpr std::wstring_view kTopDirPattern = LR"(\\)";

constexpr wchar_t kMarkCell = L'\u0002';
constexpr wchar_t kDescriptionMark = L'\u007f';
constexpr int kMinNameColumns = 10;
constexpr int kFixedColumns = 30; // from the mark cell up to the description mark

// The columns and the pattern of one listing. Each of the two listings has its own, so that one cannot misread the
// other's lines.
struct ListingLayout {
    int nameColumns = kMinNameColumns;
    int typeColumns = 0;
    std::wstring pattern;            // as normalised; "\\" for the top-level view
    std::wstring descriptionFile;    // the name of the description file in the listed folder
    bool hiddenDescriptions = false; // "descript.ion", which is kept hidden
    LineNo firstEntryLineNo = 3;     // below the title, the rule and the "<TOP>" line

    int description_column() const { return nameColumns + kFixedColumns + (typeColumns ? typeColumns + 1 : 0); }
};

// The folder of the newest or current listing, without a trailing "\" unless it is a root or "\".
extern std::wstring gListingFolder;

// DIRTOP: a "<TOP>" line under the rule. DIRFILETYPE: the type column. DIRDOCNAME: a fixed description-file name.
extern bool gDirTop;
extern bool gDirFileType;
extern std::wstring gDirDocName;

bool is_listing_name(std::wstring_view fileName);
// The current document is ".DIR" or ".DIR1".
bool is_listing_document();
// A listing or the memory list, which editing and sorting treat as plain lists of lines.
bool is_line_list_document();
// Also true for a document that only took a listing's name.
bool is_directory_listing(const Document& document);

// The layout of that listing; of ".DIR" for any other document.
ListingLayout& listing_layout(const Document& document);
ListingLayout& listing_layout();

// A document renamed to a listing's name takes its name width from the rule under its title.
void adopt_listing_layout(Document& document);

// When the current document is a listing, its folder becomes gListingFolder. False otherwise.
bool select_listing_folder();

enum class EntryKind {
    Other = -1, // a rule or another line that is no entry
    File = 0,
    Folder = 1,
    Title = 2,
    Drive = 3,
    Server = 4,
    Share = 5,
    Top = 6,
    Desktop = 7,
    Documents = 8,
};

// Of a line of the current listing; lineNo 0 is the title unless it begins with "<".
EntryKind listing_entry_kind(std::wstring_view line, LineNo lineNo);
EntryKind cursor_entry_kind();

// The listed folder, read back from the title line, with its trailing "\". Empty with "File/DirHeadBad" pending
// when the title is none of ours; an empty title gives an empty folder without a key.
std::optional<std::wstring> parse_dir_line();

// The name field: the first N columns, trimmed.
std::wstring entry_name_field(std::wstring_view line, const ListingLayout& layout);
// The name field without a trailing blank and digit, which drive lines carry.
std::wstring without_trailing_digit(std::wstring_view name);

// Whether a name that the system found for a pattern belongs to it: "*." stands for the names without an extension,
// which the system does not always keep to.
bool pattern_keeps_name(std::wstring_view name, std::wstring_view pattern);

// The full path of the entry on a line of the current listing. Empty when the title cannot be read.
std::optional<std::wstring> listing_entry_path(std::wstring_view line);
std::optional<std::wstring> cursor_entry_path();

// A real file or folder of the listed folder, which may be marked and deleted: not "\", "..", a heading or a rule.
bool is_real_entry(std::wstring_view line, LineNo lineNo);

// What stands from the description column on.
std::wstring_view entry_description(std::wstring_view line, const ListingLayout& layout);

// Whether the mark cell of a line holds kMarkCell.
bool is_marked_line(std::wstring_view line, const ListingLayout& layout);
