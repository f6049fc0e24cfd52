// What a built-in command is: a row of the command table, and the arguments that its handler gets.
#pragma once

#include "StdLib/registration.h"
#include "macro/interpreter/macro_text.h"

#include <optional>
#include <variant>
#include <vector>

constexpr int kMaxArgumentUnits = 259;

// One running command. The records form a stack, through which a macro's body reaches its caller's arguments.
struct CommandArgs {
    struct Token {
        int start = 0;
        int length = 0;
    };

    MacroText written;         // between the brackets, as it stands in the macro
    std::wstring text;         // the same with its variables replaced
    std::vector<Token> tokens; // the command word and at most nine arguments
    // The units of `text` that came from call_command, directly or handed on as %1 or %*. They are data: no blank
    // among them ends a word, and no quote, "#" or "^" means anything. Units past its end are not data.
    std::vector<bool> readyMade;
    const CommandArgs* enclosing = nullptr;

    // Words after the first. The second word of a name such as `mark block` counts as one.
    int argument_count() const;

    // Token n as it stands, quotes and all; 0 is the command word. Empty when there is none.
    std::wstring_view token(int n) const;

    // All the text from token n on.
    std::wstring_view rest(int n = 1) const;

    // Whether any of `piece`, a view into `text` such as a token, is ready-made.
    bool holds_data(std::wstring_view piece) const;
};

// Stands for all the text after the command word.
constexpr int kAllArguments = 10;

// Argument n without its quotes, and with a leading "#" or "^" turned into the Documents or Desktop folder.
// Empty when it is missing or longer than kMaxArgumentUnits.
std::optional<std::wstring> get_command_argument(const CommandArgs& args, int n);

enum class CommandEffect { Other, ChangesDocument };

// Such a command is refused on a read-only document.
constexpr auto kChangesDocument = CommandEffect::ChangesDocument;

// A handler that reads no arguments declares none. It reports through gErrorKey and gInfoKey.
using CommandHandler = std::variant<void (*)(), void (*)(const CommandArgs&)>;

struct CommandEntry {
    std::wstring_view name;
    CommandHandler handler;
    CommandEffect effect = CommandEffect::Other;
};
