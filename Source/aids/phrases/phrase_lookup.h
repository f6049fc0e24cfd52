// Turning a key into text: the phrases stored under it, or else a number, amount, date or time spelled in Chinese,
// or a full-width copy. The result is left in %String.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int kMostPhraseHits = 35;

// The alternatives of the last lookup, as positions in gPhraseBook.text.
struct PhraseHits {
    std::vector<int> starts;
    bool plain = false;       // the key is a line's first word, not bracketed
    bool digitLetter = false; // the key is a digit and a lower-case letter in brackets, taken without a choice
};

extern PhraseHits gPhraseHits;

// 0 when nothing was found ("Phrase/NotFound" in gInfoKey), 1 when %String holds the text, and n > 1 when n
// alternatives wait in gPhraseHits. A key ending in a blank and a digit takes that alternative directly.
int lookup_phrase(std::wstring_view key);

// Where an alternative ends.
enum class HitEnd {
    Listed, // at ",", or at ">" before the line end or before blanks and the next key
    Direct, // at ",", or at ">" before the line end or a blank
};

// One alternative's text. A comma between two digits belongs to it.
std::wstring phrase_hit_text(int start, HitEnd end = HitEnd::Listed);
