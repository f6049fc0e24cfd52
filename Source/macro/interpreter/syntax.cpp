#include "macro/interpreter/syntax.h"

#include "StdLib/text.h"
#include "aids/services.h"

std::optional<int> find_matching_bracket(std::wstring_view text, wchar_t open, wchar_t close) {
    int level = 1;
    for (int index = 0; index < length_of(text); ++index) {
        const wchar_t unit = text[index];
        const wchar_t next = unit_at(text, index + 1);
        if (unit == L'\n' && next != L' ')
            return std::nullopt;
        if (unit == L'\\' && (next == open || next == close) && unit_at(text, index + 2) == L'\\')
            index += 2;
        else if (unit == L'[' && open == L'[') {
            // An inner search expression may hold brackets of its own.
            if (const int end = run_search_expression(text.substr(index + 1), ExpressionRun::MeasureOnly); end > 0)
                index += end + 1;
            else
                ++level;
        } else if (unit == open)
            ++level;
        else if (unit == close && --level == 0)
            return index;
    }
    return std::nullopt;
}

std::optional<int> find_on_continued_lines(std::wstring_view text, wchar_t terminator) {
    int index = 0;
    for (; index < length_of(text) && text[index] != terminator && text[index] != L'\0'; ++index) {
        if (text[index] == L'\n' && !contains(kBlanksAndTabs, unit_at(text, index + 1)))
            return std::nullopt;
    }
    return index;
}

std::wstring_view first_line(std::wstring_view text) {
    return text.substr(0, text.find(L'\n'));
}
