#include "edit/clipboard/pasted_lines.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kBreakAfter = L" .,:?;";

// The last one at or before `limit`; 0 when there is none.
int last_word_break(std::wstring_view line, int limit) {
    int found = 0;
    for (int index = 0; index <= limit && index < length_of(line);) {
        const Extent character = next_grapheme(line.substr(index));
        if (index > 0 && (character.columns > 1 || contains(kBreakAfter, line[index - 1])))
            found = index;
        index += character.units;
    }
    return found;
}

} // namespace

std::vector<std::wstring_view> split_at_line_breaks(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    for (auto end = text.find_first_of(L"\r\n"); end != text.npos; end = text.find_first_of(L"\r\n")) {
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + (text.substr(end).starts_with(L"\r\n") ? 2 : 1));
    }
    lines.push_back(text);
    return lines;
}

std::wstring without_tabs(std::wstring_view text, int startColumn) {
    if (gTabExpand != TabExpand::On || !contains(text, L'\t'))
        return replace_all(text, L"\t", gTabExpand == TabExpand::Space ? L" " : L"");
    return expand_tabs(concat(std::wstring(startColumn, L' '), text)).substr(startColumn);
}

void widen_leading_ideographic_spaces(std::wstring& line) {
    const int indentUnits = leading_blanks(line, L" \u3000");
    const auto wide = std::count(line.begin(), line.begin() + indentUnits, kIdeographicSpace);
    line.replace(0, indentUnits, indentUnits + wide, L' ');
}

bool is_wider_than(std::wstring_view line, int columns) {
    // No unit is wider than two columns, which spares most lines the measuring.
    return length_of(line) > columns / 2 && index_at_column(line, columns) < length_of(line);
}

void append_wrapped(std::vector<std::wstring>& lines, std::wstring_view line, int columns, WrapAt at, int fixedUnits) {
    while (is_wider_than(line, columns)) {
        const int limit = std::max(index_at_column(line, columns), fixedUnits);
        const int cut = at == WrapAt::Width ? limit : last_word_break(line, limit);
        if (cut == 0 || cut < fixedUnits || trim_start(slice(line, cut)).empty())
            break;
        lines.emplace_back(line.substr(0, cut));
        line = trim_start(line.substr(cut));
        fixedUnits = 0;
    }
    lines.emplace_back(line);
}
