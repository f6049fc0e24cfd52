// Making the argument record of a command, and the stack of the records of all running commands.
#pragma once

#include "macro/interpreter/command.h"

// The innermost running command, or null. The %1 and %* in its text are the arguments of the record enclosing it.
extern const CommandArgs* gCurrentArgs;

// Makes a record the current one for the length of a scope. An empty one stands for text that is no command, such as
// a literal, so that %1 means the same in it as in the commands beside it.
class [[nodiscard]] ScopedArgs {
public:
    explicit ScopedArgs(CommandArgs args = {});
    ~ScopedArgs();
    ScopedArgs(const ScopedArgs&) = delete;
    ScopedArgs& operator=(const ScopedArgs&) = delete;

    const CommandArgs& args() const { return args_; }

private:
    CommandArgs args_;
};

enum class Substitution {
    None,
    Ordinary, // an assignment keeps its references up to the first quote after "=": they are the evaluator's
    Everywhere,
};

// Replaces references by their values, which are not scanned again, and splits the text into words. Empty, with
// "Process/MemoryNotEnough" pending, when the values make it absurdly long.
std::optional<CommandArgs> split_command_arguments(const MacroText& written, Substitution substitution);

// The record for call_command: each argument is one token, whatever it holds.
CommandArgs ready_made_arguments(std::wstring_view name, std::initializer_list<std::wstring_view> arguments);

// A copy in which to look for syntax, such as a closing quote: where `text` is a view into the running command, the
// ready-made units are blanks.
std::wstring with_data_blanked(std::wstring_view text);

// The index after the name of a variable family: "7", "12" or "[123]". Anything else is 1.
int parse_number_argument(std::wstring_view text);
