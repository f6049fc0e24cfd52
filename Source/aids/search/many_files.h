// Searching, or replacing in, every text file of a folder that matches a pattern, without loading them as documents.
// Hits go to ".SEARCH". Patterns are plain text, and replacements literal.
#pragma once

#include <string_view>

// Which files: a folder and file pattern, optionally followed by "/s" for the subfolders too.
void search_in_files(std::wstring_view fileSpec);

// Bounds the progress of a run from a dialog, whose number of files is not known beforehand.
void start_file_progress();
