// The WORDCOUNT option's counts, at the right end of the command-line row.
#pragma once

#include "docstore/model/document.h"

#include <cstdint>
#include <string>

// Blanks and ideographic blanks are not counted; a character is as wide as the screen shows it.
struct CharacterCount {
    std::int64_t wide = 0;
    std::int64_t narrow = 0;
    std::int64_t grid = 0;
};

CharacterCount count_characters(Document& document);

// The row's text for this document, counted again only when its text has changed. Empty while the option is off,
// before start-up has completed, and for the word-count report itself.
const std::wstring& update_word_count_line(Document& document);
