#include "edit/sort/sort_order.h"

#include "StdLib/text.h"

#include <algorithm>

namespace {

// No number is read from further into a key than this.
constexpr std::size_t kMaxNumberUnits = 128;

bool starts_number(wchar_t unit) {
    return (unit >= L'0' && unit <= L'9') || unit == L'-';
}

struct Number {
    bool negative = false;
    std::wstring_view digits; // without leading zeros
};

Number leading_number(std::wstring_view key) {
    key = key.substr(0, std::min(key.size(), kMaxNumberUnits));
    Number number;
    std::size_t index = 0;
    if (!key.empty() && key[0] == L'-') {
        number.negative = true;
        index = 1;
    }
    while (index < key.size() && key[index] == L'0')
        ++index;
    const std::size_t first = index;
    while (index < key.size() && key[index] >= L'0' && key[index] <= L'9')
        ++index;
    number.digits = key.substr(first, index - first);
    number.negative = number.negative && !number.digits.empty();
    return number;
}

std::strong_ordering compare_magnitudes(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

wchar_t unit_or_blank(std::wstring_view key, std::size_t index) {
    return index < key.size() ? key[index] : L' ';
}

std::weak_ordering compare_units(std::wstring_view a, std::wstring_view b, std::size_t from, bool exactCase) {
    for (std::size_t index = from; index < std::max(a.size(), b.size()); ++index) {
        wchar_t unitA = unit_or_blank(a, index);
        wchar_t unitB = unit_or_blank(b, index);
        if (unitA != unitB && !exactCase) {
            unitA = to_upper(unitA);
            unitB = to_upper(unitB);
        }
        if (unitA != unitB)
            return unitA <=> unitB;
        // Where they agree, the key that goes on sorts first.
        if (const bool endedA = index >= a.size(); endedA != (index >= b.size()))
            return endedA ? std::weak_ordering::greater : std::weak_ordering::less;
    }
    return std::weak_ordering::equivalent;
}

} // namespace

std::strong_ordering compare_leading_numbers(std::wstring_view a, std::wstring_view b) {
    const Number numberA = leading_number(a);
    const Number numberB = leading_number(b);
    if (numberA.negative != numberB.negative)
        return numberA.negative ? std::strong_ordering::less : std::strong_ordering::greater;
    const std::strong_ordering magnitudes = compare_magnitudes(numberA.digits, numberB.digits);
    return numberA.negative ? 0 <=> magnitudes : magnitudes;
}

std::weak_ordering compare_sort_keys(std::wstring_view a, std::wstring_view b, const SortOrder& order) {
    if (order.descending)
        std::swap(a, b);
    if (a.empty() || b.empty())
        return !a.empty() <=> !b.empty();
    std::size_t from = 0;
    if (order.numeric && starts_number(a[0]) && starts_number(b[0])) {
        if (const std::strong_ordering numbers = compare_leading_numbers(a, b); numbers != 0)
            return numbers;
        if (order.numberDecidesTies)
            return std::weak_ordering::equivalent;
        from = 1;
    }
    return compare_units(a, b, from, order.exactCase);
}

std::strong_ordering compare_table_keys(std::wstring_view a, std::wstring_view b, bool descending) {
    if (descending)
        std::swap(a, b);
    return a.compare(b) <=> 0;
}
