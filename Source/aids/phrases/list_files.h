// Lists kept in text files, as the phrases and the suggested words are: a file and the files that it names in lines
// "#include <name>", read into one text, and the record of those files that tells when the list must be read again.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files of a reading that are watched for changes: the list itself and the first few that it includes.
constexpr int kWatchedListFiles = 5;

struct WatchedFile {
    std::wstring path;
    std::optional<FILETIME> written; // none while the file is missing
};

// Where the text of an included file goes: after the whole of the file that includes it, or in place of the
// include line's successors, so that the list reads as if the included lines stood there.
enum class IncludedText { AfterFile, InPlace };

struct ListText {
    // Every file up to its Ctrl-Z, if it has one, each line ending in CR LF (a last line without its end gets one),
    // with no byte-order mark.
    std::wstring text;
    std::vector<WatchedFile> watched;
};

// Turns a name in an include line into a path.
using ListFileResolver = std::function<std::wstring(std::wstring_view name)>;

// Reads a file and, depth first, each file named by a line "#include <name>" after its indentation. A file that is
// missing is skipped but watched; one that is already being read is skipped, so a cycle ends.
ListText read_list_files(std::wstring_view path, const ListFileResolver& resolve, IncludedText where);

// Finds a named list file in the personal folder, then the program folder; one that is in neither is watched in the
// personal folder, where the user would write it.
std::wstring find_list_file(std::wstring_view name);

// Whether one of the watched files was written since it was read, or has appeared. A file that cannot be opened for
// writing, as while another program writes it, counts as unchanged.
bool list_files_changed(const std::vector<WatchedFile>& watched);
