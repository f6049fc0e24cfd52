#include "output/print/print_settings.h"

#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"

#include <algorithm>

std::wstring gPrinterIni;
std::wstring gPrintSection = L"NULL";
std::wstring gPrintSettingName;

namespace {

constexpr std::wstring_view kSettingSection = L"Setting";
constexpr std::wstring_view kDefaultKey = L"Default";
constexpr std::wstring_view kNameKey = L"Name";
constexpr int kMaxOutboxCount = 9999; // "total" has at most four digits
constexpr int kMaxOutboxFileUnits = 13;
constexpr int kMaxOutboxNameUnits = 19;

std::wstring system_default_name() {
    return get_message_text(L"Print/SystemDefault");
}

std::optional<std::wstring> section_of_name(const IniFile& file, std::wstring_view name) {
    for (const PrintSettingEntry& entry : list_print_settings(file))
        if (entry.name == name)
            return entry.section;
    return std::nullopt;
}

bool name_taken(const IniFile& file, std::wstring_view name, std::wstring_view exceptSection = {}) {
    return std::ranges::any_of(list_print_settings(file), [&](const PrintSettingEntry& entry) {
        return entry.section != exceptSection && equals_ignoring_case(entry.name, name);
    });
}

constexpr SysVarEntry kPrintVariables[] = {{L"PrintSetting", &gPrintSection}};
const Registration kVariablesRegistered(kPrintVariables);

} // namespace

PrintSetting::PrintSetting(std::map<std::wstring, std::wstring> keys) {
    for (auto& [key, value] : keys)
        keys_[to_upper(key)] = std::move(value);
}

std::wstring PrintSetting::get(std::wstring_view key) const {
    const auto found = keys_.find(to_upper(key));
    return found == keys_.end() ? std::wstring(L"NULL") : found->second;
}

int PrintSetting::paper_code() const {
    const std::wstring code = get(L"PaperCode");
    return code == L"NULL" || trim_blanks(code).empty() ? -9999 : to_int(code);
}

void PrintSetting::set(std::wstring_view key, std::wstring_view value) {
    keys_[to_upper(key)] = std::wstring(value);
}

PrintSetting read_print_setting(const IniFile& file, std::wstring_view section) {
    std::map<std::wstring, std::wstring> keys;
    for (const IniEntry& entry : file.entries())
        if (equals_ignoring_case(entry.section, section))
            keys.emplace(entry.key, entry.value);
    return PrintSetting(std::move(keys));
}

PrintSetting current_print_setting() {
    return read_print_setting(IniFile(gPrinterIni), gPrintSection);
}

void read_current_print_section() {
    gPrinterIni = user_path(L"Printer.ini");
    const IniFile file(gPrinterIni);
    gPrintSection = std::wstring(file.get(kSettingSection, kDefaultKey).value_or(L"NULL"));
    gPrintSettingName = std::wstring(file.get(gPrintSection, kNameKey).value_or(L"NULL"));
}

std::vector<PrintSettingEntry> list_print_settings(const IniFile& file) {
    std::vector<PrintSettingEntry> entries;
    for (const std::wstring& section : file.section_names()) {
        if (equals_ignoring_case(section, kSettingSection))
            continue;
        const bool systemDefault = equals_ignoring_case(section, kSystemDefaultSection);
        entries.push_back({section, systemDefault ? system_default_name()
                                                  : std::wstring(file.get(section, kNameKey).value_or(L"NULL"))});
    }
    return entries;
}

std::wstring new_section_name(const IniFile& file, const SYSTEMTIME& now) {
    std::int64_t number = to_int64(formatted(L"%02d%02d%02d%02d%02d%02d", now.wYear % 100, now.wMonth, now.wDay,
                                             now.wHour, now.wMinute, now.wSecond));
    const std::vector<std::wstring> sections = file.section_names();
    const auto taken = [&](std::wstring_view name) {
        return std::ranges::any_of(sections, [&](const std::wstring& s) { return equals_ignoring_case(s, name); });
    };
    std::wstring name = formatted(L"%012I64d", number);
    while (taken(name))
        name = formatted(L"%012I64d", ++number);
    return name;
}

SettingChange add_print_setting(std::wstring_view name, std::wstring_view sourceSection, const SYSTEMTIME& now) {
    IniFile file(gPrinterIni);
    const std::wstring newName(truncated(trim_blanks(name), kMaxSettingNameUnits));
    if (newName.empty())
        return {L"Print/NameNeeded"};
    if (name_taken(file, newName))
        return {L"Print/AddExist"};
    const std::wstring section = new_section_name(file, now);
    std::vector<std::pair<std::wstring, std::wstring>> copied;
    for (const IniEntry& entry : file.entries())
        if (equals_ignoring_case(entry.section, sourceSection))
            copied.emplace_back(entry.key, entry.value);
    for (const auto& [key, value] : copied)
        file.set(section, key, value);
    file.set(section, kNameKey, newName);
    file.set(kSettingSection, kDefaultKey, section);
    if (!file.save())
        return {L"File/SaveError"};
    gPrintSection = section;
    gPrintSettingName = newName;
    return {{}, section};
}

SettingChange rename_print_setting(std::wstring_view section, std::wstring_view name) {
    IniFile file(gPrinterIni);
    const std::wstring newName(truncated(trim_blanks(name), kMaxSettingNameUnits));
    if (newName.empty())
        return {L"Print/NameNeeded"};
    if (name_taken(file, newName, section))
        return {L"Print/AddExist"};
    file.set(section, kNameKey, newName);
    if (!file.save())
        return {L"File/SaveError"};
    if (section == gPrintSection)
        gPrintSettingName = newName;
    return {{}, std::wstring(section)};
}

SettingChange delete_print_setting(std::wstring_view section) {
    if (equals_ignoring_case(section, kSystemDefaultSection))
        return {L"Print/CannotDelete"};
    IniFile file(gPrinterIni);
    file.remove_section(section);
    if (!file.save())
        return {L"File/SaveError"};
    return {{}, std::wstring(section)};
}

void select_setting_by_name(std::wstring_view name) {
    IniFile file(gPrinterIni);
    if (const std::optional<std::wstring> section = section_of_name(file, name)) {
        gPrintSection = *section;
        gPrintSettingName = std::wstring(name);
    }
    file.set(kSettingSection, kDefaultKey, gPrintSection);
    (void)file.save(); // the choice still holds for this run
}

bool write_print_keys(const std::vector<std::pair<std::wstring, std::wstring>>& keys) {
    IniFile file(gPrinterIni);
    for (const auto& [key, value] : keys)
        file.set(gPrintSection, key, value);
    return file.save();
}

std::vector<OutboxEntry> read_outbox_list() {
    const IniFile file(program_path(L"outbox.ini"));
    const std::wstring section = get_message_text(L"Print/OutBox");
    const int total = std::clamp(file.get_int(section, L"total", 0), 0, kMaxOutboxCount);
    std::vector<OutboxEntry> entries;
    for (int n = 1; n <= total; ++n) {
        const std::wstring_view value = file.get(section, formatted(L"fig%d", n)).value_or(L"");
        const std::size_t comma = value.find(L',');
        if (comma == value.npos)
            continue;
        entries.push_back({std::wstring(truncated(trim_blanks(value.substr(0, comma)), kMaxOutboxFileUnits)),
                           std::wstring(truncated(trim_blanks(value.substr(comma + 1)), kMaxOutboxNameUnits))});
    }
    return entries;
}
