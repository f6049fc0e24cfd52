#include "macro/builtins/calculator.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/notices.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// The whole text, or what one pair of parentheses holds, as far as it has been read.
struct Group {
    double finishedTerms = 0;
    std::optional<double> term; // the product being built; empty before the first number
    std::optional<wchar_t> pendingOperator;
    bool negateNext = false;
};

class Scanner {
public:
    explicit Scanner(wchar_t joiner) : joiner_(joiner) {}

    // Empty after a division by zero.
    std::optional<double> scan_calc_tokens(std::wstring_view text) {
        while (!text.empty())
            text.remove_prefix(read_token(text));
        while (groups_.size() > 1)
            close_group();
        if (dividedByZero_)
            return std::nullopt;
        return groups_.back().finishedTerms + groups_.back().term.value_or(0);
    }

    int numberCount = 0;
    bool sawThousands = false;
    bool sawDollar = false;

private:
    // Returns the units that it takes.
    int read_token(std::wstring_view text) {
        const wchar_t first = text.front();
        if (is_digit(first))
            return read_number(text);
        if (contains(L"+-*/", first))
            read_operator(text);
        else if (first == L'(')
            groups_.emplace_back();
        else if (first == L')' && groups_.size() > 1)
            close_group();
        else if (first == L'$' && is_digit(unit_at(text, 1)))
            sawDollar = true;
        return 1;
    }

    int read_number(std::wstring_view text) {
        std::wstring number;
        int length = 0;
        for (; length < length_of(text); ++length) {
            const wchar_t unit = text[length];
            const bool beforeDigit = is_digit(unit_at(text, length + 1));
            if (unit == L',' && beforeDigit)
                sawThousands = true;
            else if (is_digit(unit) || (unit == L'.' && beforeDigit))
                number += unit;
            else
                break;
        }
        ++numberCount;
        add_operand(std::wcstod(number.c_str(), nullptr));
        return length;
    }

    void read_operator(std::wstring_view text) {
        Group& group = groups_.back();
        const bool awaitsOperand = !group.term || group.pendingOperator;
        const wchar_t following = unit_at(trim_start(text.substr(1), L" $"), 0);
        if (text.front() == L'-' && awaitsOperand && (is_digit(following) || following == L'('))
            group.negateNext = true;
        else
            group.pendingOperator = text.front();
    }

    // Parentheses around words alone are no operand: "(net)" must not make a product 0.
    void close_group() {
        const Group group = groups_.back();
        groups_.pop_back();
        if (group.term)
            add_operand(group.finishedTerms + *group.term);
        else
            groups_.back().negateNext = false;
    }

    void add_operand(double operand) {
        Group& group = groups_.back();
        if (std::exchange(group.negateNext, false))
            operand = -operand;
        const wchar_t operation = std::exchange(group.pendingOperator, std::nullopt).value_or(joiner_);
        if (!group.term) {
            group.term = operand;
        } else if (operation == L'*') {
            *group.term *= operand;
        } else if (operation == L'/') {
            dividedByZero_ |= operand == 0;
            *group.term /= operand == 0 ? 1 : operand;
        } else {
            group.finishedTerms += *group.term;
            group.term = operation == L'-' ? -operand : operand;
        }
    }

    wchar_t joiner_;
    std::vector<Group> groups_{1};
    bool dividedByZero_ = false;
};

std::wstring with_thousands_separators(std::wstring number) {
    constexpr std::size_t kGroupDigits = 3;
    const std::size_t firstDigit = number.starts_with(L'-') ? 1 : 0;
    std::size_t groupEnd = std::min(number.find_first_not_of(L"0123456789", firstDigit), number.size());
    while (groupEnd > firstDigit + kGroupDigits) {
        groupEnd -= kGroupDigits;
        number.insert(groupEnd, 1, L',');
    }
    return number;
}

} // namespace

std::optional<std::wstring> calculate(CalcOperation operation, std::wstring_view text) {
    Scanner scanner(operation == CalcOperation::Product ? L'*' : L'+');
    const auto total = scanner.scan_calc_tokens(text);
    const int divisor = operation == CalcOperation::Average ? scanner.numberCount : 1;
    if (!total || divisor == 0)
        return std::nullopt;
    const std::wstring number = formatted(L"%.12g", *total / divisor);
    return concat(scanner.sawDollar ? L"$" : L"", scanner.sawThousands ? with_thousands_separators(number) : number);
}

// A division by zero gives 0, which %CalResult keeps, while the status bar says what happened.
std::optional<std::wstring> calculate_or_explain(CalcOperation operation, std::wstring_view text) {
    auto result = calculate(operation, text);
    if (!result) {
        show_status_text(L"devide by zero");
        gCalResult = L"0";
    }
    return result;
}

std::optional<std::wstring> calc_over_text(CalcOperation operation, std::wstring_view source) {
    if (!source.starts_with(L'@'))
        return calculate_or_explain(operation, source);
    const auto text = read_text_file(source.substr(1));
    if (!text)
        show_status_text(L"File not found");
    return text ? calculate_or_explain(operation, *text) : std::nullopt;
}
