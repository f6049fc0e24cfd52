#include "docstore/model/columns.h"

#include "StdLib/text.h"
#include "docstore/model/working_line.h"
#include "screen/services.h"

#include <algorithm>
#include <climits>

namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

// The letters that make a flag go in pairs, so that two flags side by side stay two.
bool is_regional_indicator(char32_t codePoint) {
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

Extent operator+(Extent a, Extent b) {
    return {a.columns + b.columns, a.units + b.units};
}

// Passes graphemes from the start for as long as `takes(passed, next)` agrees.
Extent walk_graphemes(std::wstring_view text, auto takes) {
    Extent passed;
    while (passed.units < length_of(text)) {
        const Extent next = next_grapheme(text.substr(passed.units));
        if (!takes(passed, next))
            break;
        passed = passed + next;
    }
    return passed;
}

EditTarget command_line_target(Document& document) {
    std::wstring& text = document.commandLine;
    text.resize(std::max(document.cmdIndex, last_non_blank(text) + 1), L' ');
    document.cmdColumn = column_of_index_padded(text, document.cmdIndex);
    return {text, document.cmdIndex, document.cmdColumn, kCommandLineUnits, true};
}

EditTarget working_line_target(Document& document) {
    if (display_width(gLineBuf) < document.column)
        document.charIndex = index_at_column(gLineBuf, document.column);
    else
        document.column = column_of_index_padded(gLineBuf, document.charIndex);
    return {gLineBuf, document.charIndex, document.column, kMaxLineUnits, false};
}

} // namespace

Extent next_grapheme(std::wstring_view text) {
    Extent grapheme;
    bool afterJoiner = false;
    bool afterJoining = false;
    bool oneRegionalIndicator = false; // and nothing else so far
    while (grapheme.units < length_of(text)) {
        const CodePoint point = code_point_at(text, grapheme.units);
        const CharClass kind = char_class(point.value);
        const bool regional = is_regional_indicator(point.value);
        const bool nothingShownYet = grapheme.columns == 0;
        const bool alwaysJoins = kind.joining == Joining::Always && grapheme.units > 0;
        const bool clusterJoins =
            regional ? oneRegionalIndicator : kind.joining == Joining::AfterCluster && afterJoining;
        const bool joins = afterJoiner || kind.width == 0 || clusterJoins;
        if (alwaysJoins) {
            if (grapheme.columns == 1)
                grapheme.columns = 2;
        } else if (!joins) {
            if (grapheme.columns > 0)
                break;
            grapheme.columns = kind.width;
        }
        oneRegionalIndicator = regional && nothingShownYet;
        afterJoiner = alwaysJoins && point.value == kZeroWidthJoiner;
        afterJoining = kind.joining != Joining::Never;
        grapheme.units += point.units;
    }
    return grapheme;
}

int display_width(std::wstring_view text) {
    return column_of_index(text, INT_MAX).columns;
}

std::wstring padded_to_width(std::wstring_view text, int columns) {
    std::wstring padded(text);
    padded.append(std::max(columns - display_width(text), 0), L' ');
    return padded;
}

Extent column_of_index(std::wstring_view text, int index) {
    return walk_graphemes(text, [&](Extent passed, Extent) { return passed.units < index; });
}

Extent index_of_column(std::wstring_view text, int column) {
    return walk_graphemes(text, [&](Extent passed, Extent) { return passed.columns < column; });
}

int column_of_index_padded(std::wstring_view text, int index) {
    const int unitsPastEnd = index > length_of(text) ? index - length_of(text) : 0;
    return column_of_index(text, index).columns + unitsPastEnd;
}

int index_at_column(std::wstring_view text, int column) {
    if (column <= 0)
        return 0;
    const Extent before =
        walk_graphemes(text, [&](Extent passed, Extent next) { return passed.columns + next.columns <= column; });
    return before.units < length_of(text) ? before.units : before.units + (column - before.columns);
}

int last_index_at_column(std::wstring_view text, int column) {
    const int first = index_at_column(text, column);
    return first < length_of(text) ? first + next_grapheme(text.substr(first)).units - 1 : first;
}

int grapheme_start(std::wstring_view text, int index) {
    if (index >= length_of(text))
        return std::max(index, 0);
    return walk_graphemes(text, [&](Extent passed, Extent next) { return passed.units + next.units <= index; }).units;
}

void replace_column_range(std::wstring& line, int index, std::wstring_view text) {
    // A copy, as the text may be a view of the line.
    std::wstring replacement(text);
    const int columns = display_width(replacement);
    if (index > length_of(line))
        line.resize(index, L' ');
    const Extent covered = index_of_column(slice(line, index), columns);
    if (covered.columns > columns)
        replacement += L' ';
    line.replace(index, covered.units, replacement);
}

int last_non_blank(std::wstring_view text) {
    return length_of(trim_end(text)) - 1;
}

int last_non_blank_wide(std::wstring_view text) {
    return length_of(trim_end(text, L" \u3000")) - 1;
}

EditTarget current_edit_target() {
    Document& document = *gCurrentDocument;
    return document.inCommandLine ? command_line_target(document) : working_line_target(document);
}
