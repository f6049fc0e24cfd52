// The list of words that are often miswritten, with what to write instead: SuggestWords.txt and the files it
// includes. A line is read after its indentation:
//
//     ; comment          ;; comment          ------ (a separator)          #include <more words.txt>
//     word	suggestion、another         a word, a blank or tab, and suggestions separated by "、"
//     word *                         an accepted word: never reported, and its text is not searched further
//
// A word begins with a double-width character. Ctrl-Z ends the list. Any encoding that files are read in will do.
// An included file's lines stand in place of its include line.
#pragma once

#include "aids/phrases/list_files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SuggestWordEntry {
    std::wstring word;
    std::wstring suggestions; // as written: separated by "、"
    int hitCount = 0;         // in the current check

    bool accepted() const { return suggestions.starts_with(L'*'); }
    // The first suggestion, cut at "、" or "﹑".
    std::wstring_view first_suggestion() const;
    // All of them, without empty pieces.
    std::vector<std::wstring_view> all_suggestions() const;
};

struct SuggestWordMatch {
    int entry = -1;
    int lastIndex = 0; // of the last character of the text that the word matched
};

class SuggestWordList {
public:
    // Reads the named list (found in the personal folder, then the program folder) and all that it includes. An
    // include of a file that is being read is passed over, so a cycle ends; a missing file gives no words.
    static SuggestWordList read(std::wstring_view name);

    // True when one of the first files read was written since, or has appeared.
    bool changed_on_disk() const;

    // The longest word that begins at `index`, passing over "," blanks, U+3000 and line ends inside the text. Words
    // that begin alike are tried longest first; of two alike, the first in the file.
    std::optional<SuggestWordMatch> match_suggest_word(std::wstring_view text, int index) const;

    std::vector<SuggestWordEntry>& entries() { return entries_; }
    const std::vector<SuggestWordEntry>& entries() const { return entries_; }

private:
    void add_line(std::wstring_view line);

    std::vector<SuggestWordEntry> entries_;
    std::vector<WatchedFile> watched_;
};
