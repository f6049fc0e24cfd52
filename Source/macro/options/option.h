// What applying an option of `set` is: a row beside the state that the option controls.
#pragma once

#include "macro/interpreter/command.h"

// "ON" or "YES", "OFF" or "NO", by the value's beginning and in any case.
enum class Switch { Off, On, Other };

struct OptionValue {
    std::wstring_view text;  // without a trailing comment
    const CommandArgs& args; // of the `set` command, without that comment: the value's words are tokens 2 and up
    Switch word;
    int number; // the suffix of a numbered option such as USERHINT3

    int word_count() const { return args.argument_count() - 1; }
};

// A bool is set unless the value is Switch::Off. An int keeps the switch word itself, for a macro to read: 1 for
// Switch::On, 0 for Switch::Off, -1 for any other value. A function that cannot use the value calls
// reject_option_value.
struct OptionAction {
    std::wstring_view name; // in upper case
    std::variant<bool*, int*, void (*)(const OptionValue&)> apply;
};

// Leaves "Process/NoSuchSet" pending, unless a more telling key already is.
void reject_option_value();
