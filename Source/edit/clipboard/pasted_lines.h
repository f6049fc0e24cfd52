// Shaping a text from the clipboard into lines. These functions know nothing of documents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// At each CR LF, lone CR and lone LF. A text that ends in one has an empty last line.
std::vector<std::wstring_view> split_at_line_breaks(std::wstring_view text);

// By the TABEXPAND option, for a text that begins at that display column. Off drops them.
std::wstring without_tabs(std::wstring_view text, int startColumn);

// Each ideographic space of the indent becomes two blanks.
void widen_leading_ideographic_spaces(std::wstring& line);

bool is_wider_than(std::wstring_view line, int columns);

enum class WrapAt {
    Width,
    // Before a wide character, or after a blank or a punctuation mark. A line with no such place stays whole.
    WordBreak,
};

// Appends the pieces of the line, of which the later ones lose their leading blanks. The first `fixedUnits` stay
// together.
void append_wrapped(std::vector<std::wstring>& lines, std::wstring_view line, int columns, WrapAt at, int fixedUnits);
