// Typing from macro text: quoted literals with their escapes and references, `put` and `asc`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Types what a literal holds between its quotes, as if from the keyboard.
void type_literal(std::wstring_view text);

// One step of typing a literal.
struct Keystroke {
    enum class Action { Type, SplitLine, Down, Left, Right, Up, LineStart, NextTab, InsertMode, ReplaceMode };

    Action action = Action::Type;
    char32_t character = 0; // for Action::Type
};

// Turns a literal into keystrokes one at a time, as a reference must see what the strokes before it have done.
class LiteralReader {
public:
    explicit LiteralReader(std::wstring_view text);

    // Empty at the end. In the command line, where paths are typed, a backslash is mostly itself.
    std::optional<Keystroke> next(bool inCommandLine);

private:
    // The literal, or the value of a variable inside it.
    struct Source {
        std::wstring text;
        std::wstring variableName = {};
        bool isData = false;
        int index = 0;
    };

    std::wstring_view rest() const;
    bool skip(std::wstring_view expected);
    char32_t take_character();
    bool enter_reference();
    std::optional<Keystroke> read_keystroke(bool inCommandLine);
    Keystroke read_escape();

    std::vector<Source> sources_; // the one being read is last
};

// The character that the argument of `asc` stands for: up to three decimal digits, or four and more hexadecimal ones.
// 0 when a short code is no number; empty when a long one is no code point.
std::optional<char32_t> character_of_code(std::wstring_view code);
