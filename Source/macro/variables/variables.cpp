#include "macro/variables/variables.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/syntax.h"
#include "macro/variables/expression.h"
#include "macro/variables/system_table.h"
#include "screen/services.h"

namespace {

constexpr int kArgumentReferenceUnits = 2; // "%1" or "%*"

// Names

bool is_argument_name(wchar_t first) {
    return is_digit(first) || first == L'*';
}

bool is_user_name(wchar_t first) {
    return (first >= L'a' && first <= L'z') || first == L'@';
}

// Chinese text may follow a name with no blank between them.
bool is_name_unit(wchar_t unit) {
    return is_ascii_letter(unit) || is_digit(unit) || (is_letter_or_digit(unit) && !is_wide(unit));
}

int plain_name_length(std::wstring_view text) {
    const bool isUserName = is_user_name(unit_at(text, 0));
    int length = text.starts_with(L'@') ? 1 : 0;
    while (length < length_of(text) && (is_name_unit(text[length]) || (isUserName && text[length] == L'_')))
        ++length;
    return length;
}

// The index of the "]" that closes the "[" at `open`.
std::optional<int> end_of_index(std::wstring_view text, int open) {
    int depth = 0;
    for (int index = open; index < length_of(text); ++index) {
        if (text[index] == L'[')
            ++depth;
        else if (text[index] == L']' && --depth == 0)
            return index;
    }
    return std::nullopt;
}

struct Name {
    std::wstring text; // with its indexes worked out
    int writtenLength = 0;
};

// The name that the text begins with. Empty when an index fails, whose key is then pending.
std::optional<Name> read_name(std::wstring_view text) {
    int length = plain_name_length(text);
    std::wstring name(slice(text, 0, length));
    while (unit_at(text, length) == L'[') {
        const auto close = end_of_index(text, length);
        if (!close)
            break;
        const auto index = eval_expression(slice(text, length + 1, *close));
        if (!index)
            return std::nullopt;
        name += formatted(L"[%d]", to_int(to_text(*index)));
        length = *close + 1;
    }
    return Name{std::move(name), length};
}

// References

bool is_argument_reference(std::wstring_view text) {
    return length_of(text) == kArgumentReferenceUnits && text[0] == L'%' && is_argument_name(text[1]);
}

struct MacroArgument {
    std::wstring_view text;
    bool isOneWord = true;
    bool readyMade = false;
};

MacroArgument macro_argument(const CommandArgs* call, wchar_t name) {
    if (!call)
        return {};
    const bool wantsAll = name == L'*';
    const std::wstring_view text = wantsAll ? call->rest() : call->token(name - L'0');
    const bool readyMade = call->holds_data(text);
    if (!readyMade && is_argument_reference(text))
        return macro_argument(call->enclosing, text[1]);
    return {text, !wantsAll || call->argument_count() <= 1, readyMade};
}

// `text` begins with the "%".
Reference resolve_argument(std::wstring_view text) {
    const MacroArgument argument = macro_argument(gCurrentArgs ? gCurrentArgs->enclosing : nullptr, text[1]);
    const std::wstring name(1, text[1]);
    const bool wantsNumber = to_lower(unit_at(text, kArgumentReferenceUnits)) == L'd';
    if (wantsNumber && argument.isOneWord && is_digit(unit_at(argument.text, 0)))
        return {std::int64_t{to_int(argument.text)}, kArgumentReferenceUnits + 1, name};
    return {std::wstring(argument.text), kArgumentReferenceUnits, name, argument.readyMade};
}

// `text` begins with the "%".
std::optional<Reference> resolve_name(std::wstring_view text) {
    // "%off[sale]" in a message or a literal is just text, so a bad index is no failure here.
    auto name = [&] {
        const ScopedValue keepKey(gErrorKey, gErrorKey);
        return read_name(text.substr(1));
    }();
    if (!name)
        return std::nullopt;
    const int length = 1 + name->writtenLength;
    if (auto value = user_variable(name->text))
        return Reference{std::move(*value), length, name->text};
    if (const SysVarEntry* entry = find_system_variable(name->text))
        return Reference{read_system_variable(*entry, name->text), length, name->text, entry->kind == kHoldsPath,
                         entry->kind == kSwitchWord};
    return std::nullopt;
}

// Assignments

bool fail(MessageKey key) {
    gErrorKey = key;
    return false;
}

bool fail_and_report(MessageKey key) {
    gErrorKey = key;
    report_macro_error();
    return false;
}

bool assign_quoted(std::wstring_view name, std::wstring_view quoted) {
    const std::wstring_view rest = quoted.substr(1);
    const auto end = find_on_continued_lines(with_data_blanked(rest), quoted.front());
    set_user_variable(name, std::wstring(rest.substr(0, end.value_or(0))));
    return end || fail_and_report(L"Process/NotMatchQuote");
}

bool assign_expression(std::wstring_view name, std::wstring_view expression) {
    auto value = eval_expression(expression);
    if (!value)
        return false;
    if (const auto* text = std::get_if<std::wstring>(&*value)) {
        if (const auto old = user_variable(name); old && !std::holds_alternative<std::wstring>(*old))
            value = std::int64_t{to_int(*text)};
    }
    set_user_variable(name, std::move(*value));
    return true;
}

} // namespace

bool starts_with_reference(std::wstring_view text) {
    const int percent = text.starts_with(L'!') ? 1 : 0;
    const wchar_t first = unit_at(text, percent + 1);
    return unit_at(text, percent) == L'%' && (first == L'@' || first == L'*' || is_letter_or_digit(first));
}

std::optional<Reference> resolve_variable_reference(std::wstring_view text) {
    if (!starts_with_reference(text))
        return std::nullopt;
    const bool negated = text.starts_with(L'!');
    if (negated)
        text.remove_prefix(1);
    auto reference = is_argument_name(text[1]) ? resolve_argument(text) : resolve_name(text);
    if (reference && negated) {
        ++reference->length;
        if (bool* flag = std::get_if<bool>(&reference->value))
            *flag = !*flag;
        else if (auto* word = std::get_if<std::int64_t>(&reference->value); word && reference->isSwitchWord)
            *word = 1 - *word;
    }
    return reference;
}

std::wstring to_text(const VarCell& value) {
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? L"1" : L"0";
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_wstring(*number);
    return std::get<std::wstring>(value);
}

// Only a system variable that names an assign function takes a value, and only a number.
bool assign_system_variable(std::wstring_view name, std::wstring_view expression) {
    const SysVarEntry* entry = find_system_variable(name);
    if (!entry || !entry->assign)
        return fail_and_report(L"Process/VariableFirstCharMustLCase");
    const auto value = eval_expression(expression);
    if (!value)
        return false;
    const auto* number = std::get_if<std::int64_t>(&*value);
    entry->assign(number ? *number : to_int64(to_text(*value)));
    return true;
}

bool define_variable(std::wstring_view assignment) {
    constexpr MessageKey kMalformed = L"Process/VariableDefError";
    assignment = trim_start(assignment, kBlanksAndTabs);
    const wchar_t first = unit_at(assignment, 1);
    const std::size_t equals = assignment.find(L'=');
    const bool wellFormed = assignment.starts_with(L'%') && equals != std::wstring_view::npos;
    const std::wstring_view target =
        wellFormed ? trim_end(assignment.substr(1, equals - 1), kBlanksAndTabs) : std::wstring_view();
    const std::wstring_view value = wellFormed ? trim_start(assignment.substr(equals), L" \t=") : std::wstring_view();
    if (to_lower(first) != first) {
        if (!wellFormed || value.empty())
            return fail_and_report(L"Process/VariableFirstCharMustLCase");
        return assign_system_variable(target, value);
    }
    if (!wellFormed || value.empty())
        return fail(kMalformed);
    if (is_argument_name(first))
        return fail_and_report(L"Process/CanNotDefineArgument");

    const auto name = read_name(target);
    if (!name)
        return false;
    if (!is_user_name(first) || name->writtenLength != length_of(target))
        return fail(kMalformed);
    return is_quote(value.front()) ? assign_quoted(name->text, value) : assign_expression(name->text, value);
}
