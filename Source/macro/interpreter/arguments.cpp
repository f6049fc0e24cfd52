#include "macro/interpreter/arguments.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/syntax.h"
#include "macro/variables/variables.h"

#include <algorithm>

const CommandArgs* gCurrentArgs = nullptr;

namespace {

constexpr int kMaxTokens = 10;
constexpr int kMaxValueUnits = 32767;
constexpr int kMaxSubstitutedUnits = 4 * kMaxValueUnits;

bool is_data(const CommandArgs& args, int index) {
    return index < std::ssize(args.readyMade) && args.readyMade[index];
}

int index_of(const CommandArgs& args, std::wstring_view piece) {
    return static_cast<int>(piece.data() - args.text.data());
}

// The unit is there, and means what it means in macro text.
bool is_syntax(const CommandArgs& args, int index, wchar_t unit) {
    return unit_at(args.text, index) == unit && !is_data(args, index);
}

int find_syntax(const CommandArgs& args, int index, wchar_t unit) {
    while (index < length_of(args.text) && !is_syntax(args, index, unit))
        ++index;
    return index;
}

void split_into_tokens(CommandArgs& args) {
    const int length = length_of(args.text);
    args.tokens.reserve(kMaxTokens);
    for (int start = 0; start < length && args.tokens.size() < kMaxTokens;) {
        const int end = is_syntax(args, start, L'"') ? std::min(find_syntax(args, start + 1, L'"') + 1, length)
                                                     : find_syntax(args, start, L' ');
        args.tokens.push_back({start, end - start});
        for (start = end; is_syntax(args, start, L' ');)
            ++start;
    }
}

// What "%1" or "%*" at the start of `text` stands for, if that is ready-made in whole or in part.
std::wstring_view handed_on_data(const CommandArgs* caller, std::wstring_view text) {
    if (!caller || !text.starts_with(L'%'))
        return {};
    const wchar_t name = unit_at(text, 1);
    const std::wstring_view argument = name == L'*'     ? caller->rest()
                                       : is_digit(name) ? caller->token(name - L'0')
                                                        : L"";
    return caller->holds_data(argument) ? argument : L"";
}

void append_value(CommandArgs& args, std::wstring_view reference, const VarCell& value) {
    const std::wstring text = to_text(value);
    const std::wstring_view kept = truncated(text, kMaxValueUnits);
    if (const auto data = handed_on_data(args.enclosing, reference); !data.empty() && data == text) {
        args.readyMade.resize(args.text.size());
        for (int index = 0; index < length_of(kept); ++index)
            args.readyMade.push_back(is_data(*args.enclosing, index_of(*args.enclosing, data) + index));
    }
    args.text += kept;
}

bool append_substituted(CommandArgs& args, std::wstring_view text) {
    const ScopedValue resolving(gCurrentArgs, &args);
    while (!text.empty()) {
        const auto reference = starts_with_reference(text) ? resolve_variable_reference(text) : std::nullopt;
        if (!reference) {
            args.text += text.front();
            text.remove_prefix(1);
            continue;
        }
        append_value(args, text, reference->value);
        if (length_of(args.text) > kMaxSubstitutedUnits)
            return false;
        text = slice(text, reference->length);
    }
    return true;
}

// The start of the text, which stays as it is.
std::wstring_view unsubstituted_part(std::wstring_view text, Substitution substitution) {
    if (substitution == Substitution::None || !contains(text, L'%'))
        return text;
    if (substitution == Substitution::Ordinary && text.starts_with(L'%'))
        return text.substr(0, text.find_first_of(L"\"'", text.find(L'=')));
    return {};
}

std::wstring with_folder_expanded(std::wstring_view argument) {
    const std::pair<std::wstring, const std::wstring&> prefixes[] = {
        {L"#", gDocumentsDir},
        {get_message_text(L"Hscreen/MyDocument"), gDocumentsDir},
        {L"^", gDesktopDir},
        {get_message_text(L"Hscreen/Desktop"), gDesktopDir},
    };
    for (const auto& [prefix, folder] : prefixes) {
        const bool isMissing = trim_blanks(prefix).empty() || prefix == L"NULL";
        if (!isMissing && argument.starts_with(prefix))
            return concat(folder, argument.substr(prefix.size()));
    }
    return std::wstring(argument);
}

int var_ArgvNo() {
    if (!gCurrentArgs)
        return 0;
    return static_cast<int>((gCurrentArgs->enclosing ? gCurrentArgs->enclosing : gCurrentArgs)->tokens.size());
}

constexpr SysVarEntry kArgumentVariables[] = {{L"ArgvNo", var_ArgvNo}};
const Registration kVariablesRegistered(kArgumentVariables);

} // namespace

int CommandArgs::argument_count() const {
    return std::max(static_cast<int>(tokens.size()) - 1, 0);
}

std::wstring_view CommandArgs::token(int n) const {
    return n >= 0 && n < std::ssize(tokens) ? rest(n).substr(0, tokens[n].length) : L"";
}

std::wstring_view CommandArgs::rest(int n) const {
    return n >= 0 && n < std::ssize(tokens) ? std::wstring_view(text).substr(tokens[n].start) : L"";
}

bool CommandArgs::holds_data(std::wstring_view piece) const {
    for (int index = 0; index < length_of(piece); ++index) {
        if (is_data(*this, index_of(*this, piece) + index))
            return true;
    }
    return false;
}

ScopedArgs::ScopedArgs(CommandArgs args) : args_(std::move(args)) {
    args_.enclosing = std::exchange(gCurrentArgs, &args_);
}

ScopedArgs::~ScopedArgs() {
    gCurrentArgs = args_.enclosing;
}

std::optional<CommandArgs> split_command_arguments(const MacroText& written, Substitution substitution) {
    const std::wstring_view text = trim_blanks(written.view(), kBlanksAndTabs);
    CommandArgs args;
    args.written = written;
    args.enclosing = gCurrentArgs;
    args.text = unsubstituted_part(text, substitution);
    if (!append_substituted(args, text.substr(args.text.size()))) {
        gErrorKey = L"Process/MemoryNotEnough";
        return std::nullopt;
    }
    split_into_tokens(args);
    return args;
}

CommandArgs ready_made_arguments(std::wstring_view name, std::initializer_list<std::wstring_view> arguments) {
    CommandArgs args;
    args.written = MacroText(name);
    args.text = name;
    split_into_tokens(args);
    for (const std::wstring_view argument : arguments) {
        args.text += L' ';
        if (args.tokens.size() < kMaxTokens)
            args.tokens.push_back({length_of(args.text), length_of(argument)});
        args.readyMade.resize(args.text.size(), false);
        args.text += argument;
        args.readyMade.resize(args.text.size(), true);
    }
    return args;
}

std::optional<std::wstring> get_command_argument(const CommandArgs& args, int n) {
    const std::wstring_view token = n == kAllArguments ? args.rest() : args.token(n);
    if (token.empty() || length_of(token) > kMaxArgumentUnits)
        return std::nullopt;

    int start = index_of(args, token);
    int end = start + length_of(token);
    if (is_syntax(args, start, L'"'))
        ++start;
    if (end > start && is_syntax(args, end - 1, L'"'))
        --end;
    const std::wstring_view argument = slice(args.text, start, end);
    return is_data(args, start) ? std::wstring(argument) : with_folder_expanded(argument);
}

std::wstring with_data_blanked(std::wstring_view text) {
    std::wstring blanked(text);
    if (!gCurrentArgs)
        return blanked;
    const std::wstring_view command = gCurrentArgs->text;
    if (std::less{}(text.data(), command.data()) || !std::less{}(text.data(), command.data() + command.size()))
        return blanked;
    for (int index = 0; index < length_of(text); ++index) {
        if (is_data(*gCurrentArgs, index_of(*gCurrentArgs, text) + index))
            blanked[index] = L' ';
    }
    return blanked;
}

int parse_number_argument(std::wstring_view text) {
    constexpr std::size_t kMaxBracketedUnits = 31;
    if (text.starts_with(L'['))
        return text.find(L']') <= 1 + kMaxBracketedUnits ? to_int(text.substr(1)) : 1;
    return is_digit(unit_at(text, 0)) ? to_int(text.substr(0, 2)) : 1;
}
