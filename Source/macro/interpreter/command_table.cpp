#include "macro/interpreter/command_table.h"

#include <algorithm>

namespace {

bool compare_command_entries(const HashedCommand& a, const HashedCommand& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.entry.name.size() > b.entry.name.size();
}

std::vector<HashedCommand> gather_commands() {
    std::vector<HashedCommand> table;
    for (const CommandEntry& entry : registered_rows<CommandEntry>())
        table.push_back({command_hash(entry.name), entry});
    std::ranges::sort(table, compare_command_entries);
    return table;
}

} // namespace

std::uint32_t command_hash(std::wstring_view text) {
    const std::wstring_view word = text.substr(0, text.find_first_of(L" =]"));
    const auto unit = [word](std::size_t index) -> std::uint32_t { return index < word.size() ? word[index] : 0; };
    if (word.size() > 6)
        return unit(0) * (unit(0) + 2 * unit(2) + 4 * unit(4) + 8 * unit(6));
    const std::uint32_t last = word.size() > 3 ? word.back() : 0;
    return unit(0) * (unit(0) + 2 * unit(1) + 4 * unit(2) + 8 * last);
}

bool begins_with_command_name(std::wstring_view text, std::wstring_view name) {
    return text.starts_with(name) && (text.size() == name.size() || text[name.size()] == L' ');
}

std::span<const HashedCommand> command_table() {
    static const std::vector<HashedCommand> table = gather_commands();
    return table;
}

const CommandEntry* find_builtin_command(std::uint32_t hash, std::wstring_view text) {
    for (const HashedCommand& command : std::ranges::equal_range(command_table(), hash, {}, &HashedCommand::hash)) {
        if (begins_with_command_name(text, command.entry.name))
            return &command.entry;
    }
    return nullptr;
}
