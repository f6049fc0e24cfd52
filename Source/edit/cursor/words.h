// What a word is, for moving by words, marking them and searching for whole ones.
#pragma once

// The SEMIWORD option: ASCII punctuation delimits words too. Otherwise only the blank does.
extern bool gWordDelimiters;

bool is_word_delimiter(wchar_t unit);

// The same for the cursor and the mark, to which "_" is always part of a word.
bool separates_words(wchar_t unit);
