// Settings in INI files, one at a time. For many keys of one file, use an IniFile (ini_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The full path of QX.INI in the personal folder.
extern std::wstring gMainIniFile;

// Named fields, because a section and a key are too easily swapped. No file means QX.INI, and a bare file name is
// taken in the personal folder.
struct IniKey {
    std::wstring_view section;
    std::wstring_view key;
    std::wstring_view file = {};
};

std::wstring ini_get_string(const IniKey& where, std::wstring_view fallback = {});
int ini_get_int(const IniKey& where, int fallback);

// False when the file could not be written, or its code page cannot hold the text. It is then unchanged.
bool ini_write_string(const IniKey& where, std::wstring_view value);
bool ini_write_int(const IniKey& where, int value);
bool ini_delete_key(const IniKey& where);
bool ini_delete_section(std::wstring_view section, std::wstring_view file = {});

std::vector<std::wstring> ini_section_names(std::wstring_view file);

// The full name of the file that the calls above use for this one.
std::wstring resolve_ini_file(std::wstring_view file);
