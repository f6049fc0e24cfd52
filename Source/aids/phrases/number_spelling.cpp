#include "aids/phrases/number_spelling.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"

#include <algorithm>
#include <array>
#include <vector>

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

// A date's or a time's fields, between ".", ",", "/" and ":".
std::vector<std::wstring_view> split_date_fields(std::wstring_view text) {
    std::vector<std::wstring_view> fields;
    for (;;) {
        const std::size_t end = text.find_first_of(L".,/:");
        fields.push_back(text.substr(0, end));
        if (end == text.npos)
            return fields;
        text.remove_prefix(end + 1);
    }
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
    // "0" is the zero numeral, while "00" spells nothing.
    std::wstring spelled = integer == L"0" ? std::wstring(entry(numerals, 0))
                                           : spell_integer(integer, numerals, get_message_text(L"Phrase/NoUnit2"));
    const std::wstring ten = get_message_text(L"Phrase/Ten");
    if (length_of(ten) >= 2 && spelled.starts_with(slice(ten, 0, 2)))
        spelled.erase(0, 1);
    if (dot != std::wstring::npos)
        spelled += concat(get_message_text(L"Phrase/Dot"), number_to_chinese_digits(slice(digits, dot + 1)));
    return spelled;
}

std::wstring number_to_chinese_digits(std::wstring_view number) {
    const std::wstring numerals = get_message_text(L"Phrase/Number2");
    std::wstring spelled;
    for (bool first = true;; first = false) {
        const std::size_t dot = number.find(L'.');
        if (!first)
            spelled += get_message_text(L"Phrase/Dot");
        for (const wchar_t unit : number.substr(0, dot))
            if (is_digit(unit))
                spelled += entry(numerals, unit - L'0');
        if (dot == number.npos)
            return spelled;
        number.remove_prefix(dot + 1);
    }
}

std::optional<std::wstring> spell_amount(std::wstring_view amount) {
    const std::size_t dot = amount.find(L'.');
    const std::wstring integer = digits_only(amount.substr(0, dot));
    if (integer.empty() || !std::all_of(integer.begin(), integer.end(), is_digit))
        return std::wstring();
    if (length_of(integer) > kMostSpelledDigits) {
        gErrorKey = L"Edit/NumberTooLarge";
        return std::nullopt;
    }
    const std::wstring numerals = get_message_text(L"Phrase/No");
    std::wstring spelled = integer.find_first_not_of(L'0') == integer.npos
                               ? std::wstring(entry(numerals, 0))
                               : spell_integer(integer, numerals, get_message_text(L"Phrase/NoUnit"));
    const std::wstring_view fraction = dot == amount.npos ? std::wstring_view() : amount.substr(dot + 1);
    const wchar_t tenths = unit_at(fraction, 0, L'0');
    const wchar_t hundredths = unit_at(fraction, 1, L'0');
    if (!is_digit(tenths) || !is_digit(hundredths) || (tenths == L'0' && hundredths == L'0'))
        return spelled + get_message_text(L"Phrase/Dollar2");
    const std::wstring fractionUnits = get_message_text(L"Phrase/NoUnit1");
    spelled += slice(get_message_text(L"Phrase/Dollar"), 0, 1);
    if (tenths != L'0')
        spelled += concat(entry(numerals, tenths - L'0'), entry(fractionUnits, 0));
    if (hundredths != L'0')
        spelled += concat(entry(numerals, hundredths - L'0'), entry(fractionUnits, 1));
    return spelled + get_message_text(L"Phrase/Dollar1");
}

bool is_grouped_number(std::wstring_view text) {
    const std::wstring_view integer = text.substr(0, text.find(L'.'));
    const std::wstring_view fraction = slice(text, length_of(integer) + 1);
    const std::vector<std::wstring_view> groups = split(integer, L',');
    if (groups.size() < 2 || groups[0].empty() || groups[0].size() > 3)
        return false;
    const auto all_digits = [](std::wstring_view part) { return std::ranges::all_of(part, is_digit); };
    return std::ranges::all_of(groups, all_digits) &&
           std::all_of(groups.begin() + 1, groups.end(), [](std::wstring_view part) { return part.size() == 3; }) &&
           all_digits(fraction);
}

std::wstring spell_date_part(int style, std::wstring_view field) {
    switch (style) {
    case 1: return std::wstring(field);
    case 2: {
        const std::wstring fullWidth = get_message_text(L"Phrase/Number3");
        std::wstring spelled;
        for (const wchar_t unit : field)
            spelled += is_digit(unit) ? entry(fullWidth, unit - L'0') : std::wstring_view(&unit, 1);
        return spelled;
    }
    case 3: return number_to_chinese_words(field.starts_with(L'0') ? field.substr(1) : field).value_or(L"");
    case 4: return number_to_chinese_digits(field);
    default: return {};
    }
}

std::optional<std::wstring> spell_date_time(std::wstring_view text, int dateStyle, int timeStyle) {
    constexpr int kDigitByDigit = 4;
    const bool isTime = contains(text, L':');
    const std::vector<std::wstring_view> fields = split_date_fields(text);
    if (fields.size() > 3 || (fields.size() < 3 && !isTime && !contains(text, L'/')) || is_grouped_number(text))
        return std::nullopt;
    const int style = isTime ? timeStyle : dateStyle;
    const std::wstring suffixes = get_message_text(isTime ? L"Phrase/Time" : L"Phrase/Date");
    std::optional<std::size_t> year;
    for (std::size_t field = 0; !isTime && field < fields.size(); ++field)
        if (fields[field].size() == 4 || (fields[field].size() >= 2 && to_int(fields[field]) > 31))
            year = field;
    std::wstring spelled;
    int suffix = 0;
    if (year || (!isTime && fields.size() == 2))
        suffix = 1;
    if (year) {
        const std::wstring_view yearText = fields[*year];
        spelled = spell_date_part(style == 3 && yearText.size() == 4 ? kDigitByDigit : style, yearText);
        spelled += entry(suffixes, 0);
    }
    for (std::size_t field = 0; field < fields.size(); ++field)
        if (field != year)
            spelled += concat(spell_date_part(style, fields[field]), entry(suffixes, suffix++));
    return spelled;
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
