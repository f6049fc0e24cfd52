#include "docstore/settings/ini.h"

#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini_file.h"

std::wstring gMainIniFile;

std::wstring resolve_ini_file(std::wstring_view file) {
    if (file.starts_with(L'"') || file.starts_with(L'\''))
        file = unquoted(file, L"\"'");
    if (file.empty() || equals_ignoring_case(file, L"QX.INI"))
        return gMainIniFile;
    const bool bare = !contains(file, L'\\') && unit_at(file, 1) != L':';
    return bare ? user_path(file) : std::wstring(file);
}

std::wstring ini_get_string(const IniKey& where, std::wstring_view fallback) {
    const IniFile ini(resolve_ini_file(where.file));
    return std::wstring(ini.get(where.section, where.key).value_or(fallback));
}

int ini_get_int(const IniKey& where, int fallback) {
    return IniFile(resolve_ini_file(where.file)).get_int(where.section, where.key, fallback);
}

bool ini_write_string(const IniKey& where, std::wstring_view value) {
    IniFile ini(resolve_ini_file(where.file));
    ini.set(where.section, where.key, value);
    return ini.save();
}

bool ini_write_int(const IniKey& where, int value) {
    return ini_write_string(where, std::to_wstring(value));
}

bool ini_delete_key(const IniKey& where) {
    IniFile ini(resolve_ini_file(where.file));
    ini.remove_key(where.section, where.key);
    return ini.save();
}

bool ini_delete_section(std::wstring_view section, std::wstring_view file) {
    IniFile ini(resolve_ini_file(file));
    ini.remove_section(section);
    return ini.save();
}

std::vector<std::wstring> ini_section_names(std::wstring_view file) {
    return IniFile(resolve_ini_file(file)).section_names();
}
