#include "macro/variables/expression.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/variables/variables.h"

namespace {

constexpr MessageKey kBadExpression = L"Process/ExpError";

// Shared by all evaluators, as an index inside a reference starts a new one.
int gDepth = 0;

int wrapped(std::int64_t number) {
    return static_cast<std::int32_t>(number);
}

bool is_argument_reference(std::wstring_view text) {
    const wchar_t name = unit_at(text, text.starts_with(L'!') ? 2 : 1);
    return is_digit(name) || name == L'*';
}

// A recursive descent. Each step gives no number once the evaluation has ended early: on an error, or at a text,
// which is then the result whatever surrounds it.
class Evaluator {
public:
    explicit Evaluator(std::wstring_view text) : whole_(text), rest_(text) {}

    std::optional<VarCell> evaluate() {
        const Number number = sum();
        if (!number)
            return std::move(text_);
        if (!rest_.empty())
            return fail(kBadExpression);
        return std::int64_t{*number};
    }

private:
    using Number = std::optional<int>;

    static std::nullopt_t fail(MessageKey key) {
        gErrorKey = key;
        return std::nullopt;
    }

    std::nullopt_t end_with(std::wstring text) {
        text_ = std::move(text);
        return std::nullopt;
    }

    // Passes over blanks, and takes the next unit if it is one of these.
    std::optional<wchar_t> take(std::wstring_view units) {
        rest_ = trim_start(rest_, kExpressionBlanks);
        if (rest_.empty() || !contains(units, rest_.front()))
            return std::nullopt;
        const wchar_t unit = rest_.front();
        rest_.remove_prefix(1);
        return unit;
    }

    static Number apply(std::int64_t left, wchar_t operation, std::int64_t right) {
        switch (operation) {
        case L'+': return wrapped(left + right);
        case L'-': return wrapped(left - right);
        case L'*': return wrapped(left * right);
        default: return right == 0 ? fail(L"Process/ExpDivideByZero") : Number(wrapped(left / right));
        }
    }

    // Operands joined, left to right, by operators of one precedence.
    Number chain(std::wstring_view operators, Number (Evaluator::*next)()) {
        Number left = (this->*next)();
        while (left) {
            const auto operation = take(operators);
            if (!operation)
                break;
            const Number right = (this->*next)();
            left = right ? apply(*left, *operation, *right) : std::nullopt;
        }
        return left;
    }

    Number sum() { return chain(L"+-", &Evaluator::product); }
    Number product() { return chain(L"*/", &Evaluator::operand); }

    Number operand() {
        const ScopedValue deeper(gDepth, gDepth + 1);
        if (gDepth > kMaxExpressionDepth)
            return fail(kBadExpression);
        if (const auto sign = take(L"+-")) {
            const Number number = operand();
            return number ? apply(0, *sign, *number) : std::nullopt;
        }
        if (take(L"(")) {
            const Number number = sum();
            return !number || take(L")") ? number : fail(kBadExpression);
        }
        if (starts_with_reference(rest_))
            return reference();
        if (is_quote(unit_at(rest_, 0)))
            return end_with(std::wstring(quoted_content(rest_)));
        return decimal();
    }

    Number reference() {
        const bool isArgument = is_argument_reference(rest_);
        const bool follows = !trim_start(whole_.substr(0, whole_.size() - rest_.size()), kExpressionBlanks).empty();
        auto found = resolve_variable_reference(rest_);
        if (!found)
            return fail(L"Process/ExpVariable");
        rest_.remove_prefix(found->length);
        if (const bool* flag = std::get_if<bool>(&found->value))
            return *flag ? 1 : 0;
        if (const auto* number = std::get_if<std::int64_t>(&found->value))
            return wrapped(*number);
        // A macro's arguments are texts, so "%at+%1" would end at the "1"; one that is a whole number and is
        // joined to the rest by an operator counts as that number. Alone it stays a text: "007" keeps its zeros.
        const auto& text = std::get<std::wstring>(found->value);
        const bool isJoined = follows || contains(L"+-*/)", unit_at(trim_start(rest_, kExpressionBlanks), 0));
        if (const auto number = isArgument && isJoined ? whole_number(text) : std::nullopt)
            return wrapped(*number);
        return end_with(std::get<std::wstring>(std::move(found->value)));
    }

    // A fraction is read and dropped.
    Number decimal() {
        const std::wstring_view digits = rest_.substr(0, rest_.find_first_not_of(L"0123456789."));
        if (digits.empty())
            return fail(kBadExpression);
        rest_.remove_prefix(digits.size());
        return wrapped(to_int64(digits));
    }

    std::wstring_view whole_;
    std::wstring_view rest_;
    std::optional<VarCell> text_;
};

} // namespace

std::wstring_view quoted_content(std::wstring_view text) {
    const std::wstring_view rest = slice(text, 1);
    return rest.substr(0, rest.find(unit_at(text, 0)));
}

std::optional<VarCell> eval_expression(std::wstring_view text) {
    return Evaluator(text).evaluate();
}

std::optional<int> eval_number(std::wstring_view text) {
    const auto value = eval_expression(text);
    if (!value || !std::holds_alternative<std::int64_t>(*value))
        return std::nullopt;
    return static_cast<int>(std::get<std::int64_t>(*value));
}
