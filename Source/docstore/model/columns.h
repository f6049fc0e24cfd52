// Display columns and UTF-16 indexes. What the user sees as one character (a grapheme: a base with its combining
// marks, an emoji sequence, a flag) takes 0, 1 or 2 columns and any number of units. Past the end of a text, each
// column counts as one unit.
#pragma once

#include <string>
#include <string_view>

struct Extent {
    int columns = 0;
    int units = 0;

    bool operator==(const Extent&) const = default;
};

// The grapheme that the text begins with; 0 units at the end of the text.
Extent next_grapheme(std::wstring_view text);

int display_width(std::wstring_view text);

// With blanks after it up to that many columns. A text as wide or wider stays as it is.
std::wstring padded_to_width(std::wstring_view text, int columns);

// Whole graphemes from the start, until that many units are passed, that many columns are covered, or the text ends.
Extent column_of_index(std::wstring_view text, int index);
Extent index_of_column(std::wstring_view text, int column);

// The column at which an index lies.
int column_of_index_padded(std::wstring_view text, int index);

// The first and the last unit of the grapheme that covers a column.
int index_at_column(std::wstring_view text, int column);
int last_index_at_column(std::wstring_view text, int column);

// The first unit of the grapheme that holds an index. A negative index gives 0.
int grapheme_start(std::wstring_view text, int index);

// Overtypes by columns, so that what follows keeps its place. Blanks fill a gap before the index, and the other half
// of a wide character.
void replace_column_range(std::wstring& line, int index, std::wstring_view text);

// -1 when there is none. The wide form also passes over ideographic spaces.
int last_non_blank(std::wstring_view text);
int last_non_blank_wide(std::wstring_view text);

// What the cursor edits: the working line, or the command line while the cursor is there.
struct EditTarget {
    std::wstring& text;
    int& index;
    int& column;
    int maxUnits;
    bool isCommandLine;
};

// Also brings the cursor's index and column into step.
EditTarget current_edit_target();
