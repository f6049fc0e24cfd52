// Conditions: comparisons joined by "&&" and "||".
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/variables/expression.h"

#include <algorithm>

namespace {

using Truth = std::optional<bool>;

// The first index outside quotes and parentheses at which the rest of the text passes the test.
std::optional<int> find_outermost(std::wstring_view text, auto startsHere) {
    int depth = 0;
    for (int index = 0; index < length_of(text); ++index) {
        const std::wstring_view rest = text.substr(index);
        if (depth == 0 && startsHere(rest))
            return index;
        if (is_quote(rest.front()))
            index += length_of(quoted_content(rest)) + 1;
        else if (rest.front() == L'(')
            ++depth;
        else if (rest.front() == L')')
            --depth;
    }
    return std::nullopt;
}

std::optional<int> find_outermost_text(std::wstring_view text, std::wstring_view wanted) {
    return find_outermost(text, [&](std::wstring_view rest) { return rest.starts_with(wanted); });
}

// Comparisons

struct Comparison {
    std::wstring_view symbol;
    bool holdsIfLess;
    bool holdsIfEqual;
    bool holdsIfGreater;
    bool withCase = false;

    bool holds(int order) const { return order < 0 ? holdsIfLess : order == 0 ? holdsIfEqual : holdsIfGreater; }
};

// A symbol stands before those that it begins with. A single "=" compares as "==" does.
constexpr Comparison kComparisons[] = {
    {L"===", false, true, false, true}, {L"==", false, true, false}, {L">=", false, true, true},
    {L"<=", true, true, false},         {L"!=", true, false, true},  {L">", false, false, true},
    {L"<", true, false, false},         {L"=", false, true, false},
};

const Comparison* comparison_at(std::wstring_view text) {
    for (const Comparison& comparison : kComparisons) {
        if (text.starts_with(comparison.symbol))
            return &comparison;
    }
    return nullptr;
}

// A macro's argument keeps the quotes that it was given in, and they are no part of what is compared.
std::wstring_view unquoted_operand(std::wstring_view value) {
    if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Texts are ordered character by character; where one begins the other, the shorter comes first.
int order_of_texts(std::wstring_view left, std::wstring_view right, bool withCase) {
    const int order = withCase ? left.compare(right) : compare_ignoring_case(left, right);
    return (order > 0) - (order < 0);
}

// A text that is a whole number, such as the "12" of %Month, compares with a number as that number.
std::optional<std::int64_t> whole_number_of(const VarCell& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    return whole_number(trim_blanks(unquoted_operand(std::get<std::wstring>(value)), kExpressionBlanks));
}

Truth is_nonzero(std::wstring_view expression) {
    const auto value = eval_expression(expression);
    if (!value)
        return std::nullopt;
    return *value != VarCell(std::int64_t{0});
}

Truth eval_comparison(std::wstring_view text) {
    const auto symbolIndex = find_outermost(text, comparison_at);
    if (!symbolIndex)
        return is_nonzero(text);
    const Comparison& comparison = *comparison_at(text.substr(*symbolIndex));
    const std::wstring_view leftWritten = text.substr(0, *symbolIndex);
    const std::wstring_view rightWritten = text.substr(*symbolIndex + comparison.symbol.size());

    const auto left = eval_expression(leftWritten);
    const auto right = left ? eval_expression(rightWritten) : std::nullopt;
    if (!right)
        return std::nullopt;
    const auto* leftText = std::get_if<std::wstring>(&*left);
    const auto* rightText = std::get_if<std::wstring>(&*right);
    if (leftText && rightText) {
        return comparison.holds(
            order_of_texts(unquoted_operand(*leftText), unquoted_operand(*rightText), comparison.withCase));
    }
    if (!leftText && !rightText)
        return comparison.holds(*left < *right ? -1 : *left == *right ? 0 : 1);
    // A text that is no number differs from a number, and neither comes first.
    const auto leftNumber = whole_number_of(*left);
    const auto rightNumber = whole_number_of(*right);
    if (!leftNumber || !rightNumber)
        return comparison.holdsIfLess && comparison.holdsIfGreater;
    return comparison.holds(*leftNumber < *rightNumber ? -1 : *leftNumber == *rightNumber ? 0 : 1);
}

// Joining

int gGroupDepth = 0;

// "(a || b)" is a group of conditions; "(a + b) > c" only begins like one.
bool is_group(std::wstring_view text) {
    return text.starts_with(L'(') && find_outermost_text(text.substr(1), L")") == length_of(text) - 2;
}

Truth eval_term(std::wstring_view text) {
    text = trim_blanks(text, kExpressionBlanks);
    const ScopedValue deeper(gGroupDepth, gGroupDepth + 1);
    if (gGroupDepth <= kMaxExpressionDepth && is_group(text))
        return eval_condition(text.substr(1, text.size() - 2));
    return eval_comparison(text);
}

// Every piece is evaluated, so that a fault in a later one is met whatever the earlier ones gave.
std::optional<std::vector<bool>> eval_pieces(std::wstring_view text, std::wstring_view joiner,
                                             Truth (*evalPiece)(std::wstring_view)) {
    std::vector<bool> truths;
    for (;;) {
        const auto end = find_outermost_text(text, joiner);
        const Truth truth = evalPiece(slice(text, 0, end.value_or(length_of(text))));
        if (!truth)
            return std::nullopt;
        truths.push_back(*truth);
        if (!end)
            return truths;
        text.remove_prefix(*end + joiner.size());
    }
}

Truth eval_all_of(std::wstring_view text) {
    const auto truths = eval_pieces(text, L"&&", eval_term);
    return truths ? Truth(std::ranges::all_of(*truths, std::identity())) : std::nullopt;
}

Truth eval_any_of(std::wstring_view text) {
    const auto truths = eval_pieces(text, L"||", eval_all_of);
    return truths ? Truth(std::ranges::any_of(*truths, std::identity())) : std::nullopt;
}

} // namespace

std::optional<bool> eval_condition(std::wstring_view text) {
    const MessageKey earlierKey = gErrorKey;
    const Truth truth = eval_any_of(text);
    if (truth || gErrorKey != L"Process/ExpVariable")
        return truth;
    gErrorKey = earlierKey;
    return false;
}
