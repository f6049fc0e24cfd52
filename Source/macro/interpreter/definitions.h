// What `def` and `xdef` define, apart from the bindings in the key table.
#pragma once

#include "macro/interpreter/macro_text.h"
#include "macro/keys/key_table.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// A command written in macro text. Its name may have several words.
struct DefMacro {
    std::wstring name;
    MacroText body;
};

// What the lookups return lasts until the next definition.
class DefMacroList {
public:
    void define(std::wstring_view name, MacroText body);

    // By its exact name.
    const DefMacro* find(std::wstring_view name) const;

    // The oldest one whose name a command's text begins with.
    const DefMacro* find_def_macro(std::uint32_t hash, std::wstring_view command) const;

    // In the order of their first definition.
    std::span<const DefMacro> all() const { return macros_; }

private:
    std::span<const std::size_t> indexes_of(std::uint32_t hash) const;

    std::vector<DefMacro> macros_;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> indexesByHash_;
};

extern DefMacroList gDefMacros;

// "def *.txt=...": runs in place of loading a file with that extension, whose name it gets as %1.
struct OpenFileMacro {
    std::wstring extension;
    MacroText body;
};

extern std::vector<OpenFileMacro> gOpenFileMacros;

// "def *T5=...": runs every five seconds, until it is defined with no body.
struct TimedMacro {
    int seconds = 0;
    std::uint64_t dueTick = 0; // of GetTickCount64
    MacroText body;
};

extern std::vector<TimedMacro> gTimedMacros;

// Binds the key of that name, or else defines a macro.
void store_definition(std::wstring_view name, MacroText body);

// A passing override. That of a key lasts for the next key press, when no other key is bound; that of a command lasts
// until the running key is over.
struct Xdef {
    KeyCode code = kNoKey; // kNoKey for a command
    std::wstring name;
    MacroText body;
};

extern std::vector<Xdef> gXdefs;

// False, with "Process/TooManyXdef" pending, when there is no room for it.
bool store_xdef(std::wstring_view name, MacroText body);

// The first override of a command whose name begins with the word, in any case.
const Xdef* find_command_xdef(std::wstring_view word);

// Before a key's binding runs: the overrides of keys have served.
void free_key_xdefs();

// After it: all go, unless the binding has set up overrides for the next key. `previousCount` is the number that
// free_key_xdefs left.
void free_xdefs(int previousCount);
