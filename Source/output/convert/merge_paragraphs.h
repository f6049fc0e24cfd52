// Rebuilding a text for the Word converter: each paragraph on one line, with codes for its indentation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ParagraphRules {
    std::wstring delimChars; // a line whose last two characters stand in here ends a paragraph
    std::wstring delimChar;  // a short line ending so does not
    int unit = 63;           // the converter's width of one column
    // The header columns of a line that opens with a paragraph header: where the header and its text stand.
    std::function<std::optional<std::pair<int, int>>(std::wstring_view line, bool previousEndsParagraph)> header;
};

// The rebuilt text; its lines end in a line feed.
std::wstring merge_paragraphs(const std::vector<std::wstring>& lines, const ParagraphRules& rules);

// A line without its "~" print codes.
std::wstring strip_print_codes(std::wstring_view line);
