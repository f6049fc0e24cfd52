// Exporting a document with one long line per paragraph (`txttolong`), for pasting into web pages and word
// processors: the short on-screen lines of a paragraph are joined, HTML's special characters become entities, and
// box-drawn tables stay line by line.
#pragma once

#include "docstore/model/document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace long_line {
enum Kind : std::uint16_t {
    kEmpty = 0x1,
    kTable = 0x2,
    kAfterBreak = 0x4, // a long line after an empty or table line
    kHeader = 0x8,     // a paragraph header
    kEndsParagraph = 0x10,
    kBeginsParagraph = 0x14,
};
} // namespace long_line

struct LongLineRecord {
    std::uint16_t kind = 0;
    int headerColumn = 0; // of the paragraph header; for kBeginsParagraph 0
    int textColumn = 0;   // of the paragraph header; for kBeginsParagraph the line's indent
    int indent = 0;       // leading blanks; 0 for a line of blanks only
    int width = 0;        // display columns
};

// One record per line of the document, in the current margins.
std::vector<LongLineRecord> classify_long_lines(Document& document);

// The UTF-8 of a text with blanks, quotes, "&", "<" and ">" as entities.
std::string html_escaped_utf8(std::wstring_view text);

// The whole file as `txttolong` writes it: a UTF-8 mark, then the lines joined by their records.
std::string long_line_text(Document& document, const std::vector<LongLineRecord>& records);
