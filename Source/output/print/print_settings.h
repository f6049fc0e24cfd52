// The named print settings in Printer.ini, one of which is current, and the frame pictures listed in outbox.ini.
#pragma once

#include "docstore/settings/ini_file.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Printer.ini in the personal folder. Remade by read_current_print_section.
extern std::wstring gPrinterIni;
// The current setting's section (%PrintSetting), "NULL" when the file names none, and its Name.
extern std::wstring gPrintSection;
extern std::wstring gPrintSettingName;

constexpr std::wstring_view kSystemDefaultSection = L"PNT1";
constexpr int kMaxSettingNameUnits = 31;

// Reads "Setting"/"Default" into gPrintSection, and that section's Name.
void read_current_print_section();

// The keys of one setting. A key that is not given reads "NULL"; "ON" and "OFF" are compared exactly.
class PrintSetting {
public:
    PrintSetting() = default;
    explicit PrintSetting(std::map<std::wstring, std::wstring> keys);

    std::wstring get(std::wstring_view key) const;
    bool given(std::wstring_view key) const { return get(key) != L"NULL"; }
    bool on(std::wstring_view key) const { return get(key) == L"ON"; }
    int paper_code() const; // -9999 when not given

    void set(std::wstring_view key, std::wstring_view value); // for tests and the setup dialog's preview

private:
    std::map<std::wstring, std::wstring> keys_; // by upper-case key
};

PrintSetting read_print_setting(const IniFile& file, std::wstring_view section);
PrintSetting current_print_setting();

// A setting as the print dialog lists it.
struct PrintSettingEntry {
    std::wstring section;
    std::wstring name;
};

// Every section but "Setting", in file order. The system default setting always shows its message's name.
std::vector<PrintSettingEntry> list_print_settings(const IniFile& file);

// A new section name from the local time, "%y%m%d%H%M%S"; the next free number when that is taken.
std::wstring new_section_name(const IniFile& file, const SYSTEMTIME& now);

// The list operations of the print dialog. Each works on the file and saves it; a failure is a message key.
struct SettingChange {
    std::wstring_view errorKey; // empty on success
    std::wstring section;       // the section that was made or changed
};
SettingChange add_print_setting(std::wstring_view name, std::wstring_view sourceSection, const SYSTEMTIME& now);
SettingChange rename_print_setting(std::wstring_view section, std::wstring_view name);
SettingChange delete_print_setting(std::wstring_view section);

// Makes the section whose Name is exactly this current, and writes it as "Setting"/"Default". No match keeps the
// current one.
void select_setting_by_name(std::wstring_view name);

// Writes keys of the current section.
bool write_print_keys(const std::vector<std::pair<std::wstring, std::wstring>>& keys);

// One frame picture of outbox.ini.
struct OutboxEntry {
    std::wstring file;
    std::wstring name;
};
std::vector<OutboxEntry> read_outbox_list();
