#include "aids/phrases/number_spelling.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kUnitsPlace = kMostSpelledDigits - 1;

// A table's entry, or nothing where the message text is too short.
std::wstring_view entry(std::wstring_view table, int index) {
    return slice(table, index, index + 1);
}

// The unit of a group of four places is written once, after the group's lowest non-zero digit.
class GroupUnits {
public:
    explicit GroupUnits(std::wstring_view units) : units_(units) {}

    std::wstring_view before(int place) {
        const int group = place / 4;
        if (group >= 3)
            return {};
        const int unitIndex = group * 4 + 3;
        if (place == unitIndex) {
            written_[group] = true;
            return {};
        }
        if (std::exchange(written_[group], true))
            return {};
        return entry(units_, unitIndex);
    }

private:
    std::wstring_view units_;
    std::array<bool, 3> written_ = {};
};

// Right to left over the places of a 16-place field.
std::wstring spell_integer(std::wstring_view digits, std::wstring_view numerals, std::wstring_view units) {
    std::wstring spelled;
    const int firstPlace = kMostSpelledDigits - length_of(digits);
    const auto digit_at = [&](int place) { return place < firstPlace ? L'0' : digits[place - firstPlace]; };
    int lowest = kUnitsPlace;
    while (lowest > firstPlace && digit_at(lowest) == L'0')
        --lowest;
    GroupUnits groups(units);
    int lastWritten = kUnitsPlace;
    for (int place = lowest; place >= firstPlace; --place) {
        const wchar_t digit = digit_at(place);
        if (digit != L'0') {
            std::wstring piece(entry(numerals, digit - L'0'));
            if (place != kUnitsPlace)
                piece += entry(units, place);
            piece += groups.before(place);
            spelled.insert(0, piece);
            lastWritten = place;
        } else if (place > firstPlace && digit_at(place - 1) != L'0' && lastWritten % 4 != 0) {
            spelled.insert(0, entry(numerals, 0));
        }
    }
    return spelled;
}

std::wstring digits_only(std::wstring_view text) {
    std::wstring digits;
    for (const wchar_t unit : text)
        if (unit != L',')
            digits += unit;
    return digits;
}

} // namespace

std::optional<std::wstring> number_to_chinese_words(std::wstring_view number) {
    const std::wstring digits = digits_only(number);
    const std::size_t dot = digits.find(L'.');
    const std::wstring_view integer = std::wstring_view(digits).substr(0, dot);
    const std::wstring numerals = get_message_text(L"Phrase/Number1");
    if (integer.empty() || !std::all_of(integer.begin(), integer.end(), is_digit))
        return std::wstring();
    if (length_of(integer) > kMostSpelledDigits) {
        gErrorKey = L"Edit/NumberTooLarge";
        return std::nullopt;
    }
    std::wstring spelled = integer.find_first_not_of(L'0') == integer.npos
                               ? std::wstring(entry(numerals, 0))
                               : spell_integer(integer, numerals, get_message_text(L"Phrase/NoUnit2"));
    const std::wstring ten = get_message_text(L"Phrase/Ten");
    if (length_of(ten) >= 2 && spelled.starts_with(slice(ten, 0, 2)))
        spelled.erase(0, 1);
    if (dot != std::wstring::npos)
        spelled += concat(get_message_text(L"Phrase/Dot"), number_to_chinese_digits(slice(digits, dot + 1)));
    return spelled;
}

std::wstring number_to_chinese_digits(std::wstring_view number) {
    constexpr int kMostDigitsInRun = 15;
    const std::wstring numerals = get_message_text(L"Phrase/Number2");
    std::wstring spelled;
    for (bool first = true;; first = false) {
        const std::size_t dot = number.find(L'.');
        if (!first)
            spelled += get_message_text(L"Phrase/Dot");
        for (const wchar_t unit : truncated(number.substr(0, dot), kMostDigitsInRun))
            if (is_digit(unit))
                spelled += entry(numerals, unit - L'0');
        if (dot == number.npos)
            return spelled;
        number.remove_prefix(dot + 1);
    }
}

std::wstring to_full_width_text(std::wstring_view text) {
    const std::wstring half = get_message_text(L"Phrase/HalfChar");
    const std::wstring full = get_message_text(L"Phrase/FullChar");
    std::wstring converted;
    for (const wchar_t unit : text)
        if (const std::size_t at = half.find(unit); at != half.npos)
            converted += entry(full, static_cast<int>(at));
    return converted.empty() ? L"NULL" : converted;
}
