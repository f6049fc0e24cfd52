#include "macro/variables/system_table.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

constexpr wchar_t kFamilyMark = L'^';

struct SysVarTable {
    std::unordered_map<std::wstring_view, SysVarEntry> byName;
    std::vector<SysVarEntry> families; // longest name first, so that ^ListBoxNdx is tried before ^ListBox
};

SysVarTable gather_table() {
    SysVarTable table;
    for (const SysVarEntry& entry : registered_rows<SysVarEntry>()) {
        if (entry.name.starts_with(kFamilyMark))
            table.families.push_back(entry);
        else
            table.byName.emplace(entry.name, entry);
    }
    std::ranges::sort(table.families, std::greater(), [](const SysVarEntry& entry) { return entry.name.size(); });
    return table;
}

std::wstring_view family_prefix(const SysVarEntry& family) {
    return family.name.substr(1);
}

VarCell to_cell(int number) {
    return std::int64_t{number};
}

VarCell to_cell(auto value) {
    return value;
}

} // namespace

const SysVarEntry* find_system_variable(std::wstring_view name) {
    static const SysVarTable gSysVarTable = gather_table();
    if (const auto found = gSysVarTable.byName.find(name); found != gSysVarTable.byName.end())
        return &found->second;
    for (const SysVarEntry& family : gSysVarTable.families) {
        if (name.starts_with(family_prefix(family)))
            return &family;
    }
    return nullptr;
}

VarCell read_system_variable(const SysVarEntry& entry, std::wstring_view name) {
    const auto read = [&]<class Source>(Source source) -> VarCell {
        if constexpr (std::is_same_v<Source, FamilyGetter>)
            return source(name.substr(family_prefix(entry).size()));
        else if constexpr (std::is_invocable_v<Source>)
            return to_cell(source());
        else
            return to_cell(*source);
    };
    return std::visit(read, entry.source);
}
