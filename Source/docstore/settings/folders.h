// The folders that the program knows, and where it finds its data files.
#pragma once

#include <string>
#include <string_view>

// Set at start-up. None ends in a backslash.
extern std::wstring gProgramDir;
extern std::wstring gUserDir; // the personal folder
extern std::wstring gTempDir;
extern std::wstring gDocumentsDir;
extern std::wstring gDesktopDir;

std::wstring program_path(std::wstring_view name);
std::wstring user_path(std::wstring_view name);
std::wstring temp_path(std::wstring_view name);

enum class AsGiven { Skip, Accept };

// The personal folder's copy when there is one, else the program folder's, whether that exists or not. A full path
// stays as it is, and so does any name that exists from the current folder under AsGiven::Accept.
std::wstring find_data_file(std::wstring_view name, AsGiven asGiven = AsGiven::Skip);
