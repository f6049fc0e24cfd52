// The phrase files: a phrase file and the files that it includes, read into one text, and the index of the keys in
// that text. Reading and indexing know nothing of settings or windows.
#pragma once

#include "aids/phrases/list_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A key in the file of this length or more is never found.
constexpr int kLongestPhraseKey = 29;

struct PhraseIndexEntry {
    int keyAt = 0; // into the text: the "(" of a bracketed key, or the first character of a first-word key
    std::uint32_t hash = 0;
};

struct PhraseBook {
    // Every file one after the other, each line ending in CR LF, with no byte-order mark.
    std::wstring text;
    // Sorted by hash, and keys of one hash in the order of the text.
    std::vector<PhraseIndexEntry> index;
    std::vector<WatchedFile> watched;
};

// Reads a phrase file and, after it, the files it includes (see read_list_files), without the index.
PhraseBook read_phrase_files(std::wstring_view path, const ListFileResolver& resolve);

// Builds book.index from book.text.
void index_phrase_keys(PhraseBook& book);

// Of a key as it stands in the text or as it is searched: a leading "(" is skipped, and the key ends at ")" after one,
// else at a blank or the line end.
std::uint32_t phrase_key_hash(std::wstring_view key);

// The first entry whose key equals the text, or none.
std::optional<std::size_t> find_phrase_key(const PhraseBook& book, std::wstring_view text, bool caseSensitive);

// Whether the entry at that index has the same key as the text, as find_phrase_key compares them.
bool phrase_key_matches(const PhraseBook& book, std::size_t entry, std::wstring_view text, bool caseSensitive);

// The key of an entry without its brackets. None for a key that meets the line end, or is too long to be found.
std::optional<std::wstring_view> phrase_key_text(const PhraseBook& book, const PhraseIndexEntry& entry);
