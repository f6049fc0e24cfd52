// Finding a built-in command among the rows that every area has registered.
#pragma once

#include "macro/interpreter/command.h"

#include <cstdint>
#include <span>

// Of the first word only, so `mark block` and `mark line` share one.
std::uint32_t command_hash(std::wstring_view text);

// The text begins with the name, and a word ends there.
bool begins_with_command_name(std::wstring_view text, std::wstring_view name);

struct HashedCommand {
    std::uint32_t hash = 0;
    CommandEntry entry;
};

// Sorted by hash, and the longer name first. Gathered when it is first needed.
std::span<const HashedCommand> command_table();

// The command with the longest name that the text begins with, or null.
const CommandEntry* find_builtin_command(std::uint32_t hash, std::wstring_view text);
