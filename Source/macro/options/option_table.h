// All the options of `set`, each with the value that it was last given. What an option does is an OptionAction row
// beside the state that it controls.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct SettingEntry {
    // Old profiles set options that no longer mean anything; a few of those are refused.
    enum class Use { Applied, StoredOnly, Refused };

    std::wstring_view name; // in upper case
    Use use = Use::Applied;
    // A built-in value is never applied: its owner starts out equal to it.
    std::wstring value = {};
    bool numbered = false;      // the name is followed by a number, as in USERHINT3
    bool valueOptional = false; // `set` with the name alone means something too
};

constexpr int kSettingCount = 114;
using SettingTable = std::array<SettingEntry, kSettingCount>;

// Only the values ever change.
extern SettingTable gSettingTable;

// By the word after `set`, in any case. Null when there is no such option.
SettingEntry* find_setting(std::wstring_view word);
