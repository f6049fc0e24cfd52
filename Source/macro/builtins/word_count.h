// Counting the Chinese characters, English words and the rest of a text, for `? WORDS`.
#pragma once

#include <cstdint>
#include <string_view>

struct WordTally {
    std::int64_t chinese = 0;
    std::int64_t englishWords = 0;
    std::int64_t englishChars = 0;
    std::int64_t spaces = 0;
    std::int64_t grid = 0; // the box glyphs of tables
};

// Lines are given in order. A table runs from a top-left corner to a bottom-right one; what stands inside it is also
// counted apart. A character counts once, a surrogate pair too, and a line end ends a word.
class WordCounter {
public:
    void add_line(std::wstring_view line);

    const WordTally& total() const { return total_; }
    const WordTally& table() const { return table_; }
    std::int64_t table_lines() const { return tableLines_; }

private:
    void count(std::int64_t WordTally::*field, std::int64_t by = 1);

    WordTally total_;
    WordTally table_;
    std::int64_t tableLines_ = 0;
    bool inTable_ = false;
};
