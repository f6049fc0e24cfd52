#include "macro/builtins/literal.h"

#include "StdLib/KmrUtil.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/arguments.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"
#include "macro/variables/variables.h"

#include <algorithm>

using Action = Keystroke::Action;

namespace {

struct EscapeCode {
    std::wstring_view text; // after the backslash
    Keystroke keystroke;
};

constexpr EscapeCode kEscapes[] = {
    {L"2", {Action::Down}},       {L"4", {Action::Left}},          {L"6", {Action::Right}},
    {L"8", {Action::Up}},         {L"I", {Action::InsertMode}},    {L"R", {Action::ReplaceMode}},
    {L"c", {Action::Type, U','}}, {L"e", {Action::Type, U'\x1B'}}, {L"f", {Action::Type, U'\f'}},
    {L"n", {Action::SplitLine}},  {L"r\\n", {Action::SplitLine}},  {L"r", {Action::LineStart}},
    {L"t", {Action::NextTab}},
};

void type_character(char32_t character) {
    const ScopedValue typing(gInputChar, to_utf16(character));
    for (const wchar_t unit : to_utf16(character))
        type_char(unit);
}

void perform(const Keystroke& keystroke) {
    switch (keystroke.action) {
    case Action::Type: type_character(keystroke.character); break;
    case Action::SplitLine: split_line(); break;
    case Action::Down: cursor_down(); break;
    case Action::Left: cursor_left(); break;
    case Action::Right: cursor_right(); break;
    case Action::Up: cursor_up(); break;
    case Action::LineStart:
        cursor_to_column(0);
        run_entry_macro();
        break;
    case Action::NextTab: cursor_to_next_tab(); break;
    case Action::InsertMode: set_caret_mode(TypingMode::Insert); break;
    case Action::ReplaceMode: set_caret_mode(TypingMode::Replace); break;
    }
}

void cmd_put(const CommandArgs& args) {
    for (std::wstring_view text = args.rest(); !text.empty();) {
        const CodePoint character = code_point_at(text, 0);
        type_character(character.value);
        text.remove_prefix(character.units);
    }
}

void cmd_asc(const CommandArgs& args) {
    const auto character = character_of_code(unquoted(args.token(1), kQuotes));
    if (!character)
        fail_syntax(L"[asc code]");
    else if (*character != 0)
        type_character(*character);
}

// Typing refuses a read-only document itself, so these need no mark of their own.
constexpr CommandEntry kTypingCommands[] = {
    {L"put", cmd_put},
    {L"asc", cmd_asc},
};
const Registration kCommandsRegistered(kTypingCommands);

} // namespace

LiteralReader::LiteralReader(std::wstring_view text) : sources_{{.text = std::wstring(text)}} {}

std::optional<Keystroke> LiteralReader::next(bool inCommandLine) {
    while (!sources_.empty()) {
        if (unit_at(rest(), 0) == L'\0')
            sources_.pop_back();
        else if (sources_.back().isData)
            return Keystroke{Action::Type, take_character()};
        else if (enter_reference())
            continue;
        else if (const auto keystroke = read_keystroke(inCommandLine))
            return keystroke;
    }
    return std::nullopt;
}

std::wstring_view LiteralReader::rest() const {
    return slice(sources_.back().text, sources_.back().index);
}

bool LiteralReader::skip(std::wstring_view expected) {
    if (!rest().starts_with(expected))
        return false;
    sources_.back().index += length_of(expected);
    return true;
}

char32_t LiteralReader::take_character() {
    const CodePoint character = code_point_at(rest(), 0);
    sources_.back().index += character.units;
    return character.value;
}

// A variable whose value is being typed already is typed as it is written, or there would be no end.
bool LiteralReader::enter_reference() {
    const auto reference = resolve_variable_reference(rest());
    if (!reference)
        return false;
    const std::wstring written(slice(rest(), 0, reference->length));
    sources_.back().index += reference->length;
    if (std::ranges::find(sources_, reference->name, &Source::variableName) != sources_.end())
        sources_.push_back({.text = written, .isData = true});
    else
        sources_.push_back({to_text(reference->value), reference->name, reference->isData});
    return true;
}

// Empty when what it read types nothing.
std::optional<Keystroke> LiteralReader::read_keystroke(bool inCommandLine) {
    if (skip(L"\r\n") || skip(L"\r") || skip(L"\n"))
        return Keystroke{Action::SplitLine};
    if (!skip(L"\\"))
        return Keystroke{Action::Type, take_character()};
    if (!inCommandLine)
        return read_escape();
    // The command line has no second line to go to. In a variable's value, though, "\n" is part of a path.
    if (sources_.size() == 1 && skip(L"n"))
        return std::nullopt;
    skip(L"\\");
    return Keystroke{Action::Type, U'\\'};
}

Keystroke LiteralReader::read_escape() {
    for (const EscapeCode& escape : kEscapes) {
        if (skip(escape.text))
            return escape.keystroke;
    }
    return Keystroke{Action::Type, unit_at(rest(), 0) == L'\0' ? U'\\' : take_character()};
}

void type_literal(std::wstring_view text) {
    const ScopedArgs running;
    LiteralReader reader(text);
    // An entry macro may close the last document.
    while (gCurrentDocument) {
        const auto keystroke = reader.next(gCurrentDocument->inCommandLine);
        if (!keystroke)
            break;
        perform(*keystroke);
    }
}

std::optional<char32_t> character_of_code(std::wstring_view code) {
    constexpr int kOneUnitDigits = 4;
    constexpr std::uint32_t kLastCodePoint = 0x10FFFF;
    if (length_of(code) < kOneUnitDigits)
        return std::max(to_int(code), 0);
    const ParsedNumber number = parse_hex(code);
    if (!number.valid && length_of(code) == kOneUnitDigits)
        return 0;
    return number.valid && number.value <= kLastCodePoint ? std::optional<char32_t>(number.value) : std::nullopt;
}
