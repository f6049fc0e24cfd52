// The suggested-word check: finds the listed words in the document, colours them, has a profile macro show a
// summary, and then replaces every hit by its first suggestion or walks from hit to hit offering the suggestions.
// One check is one user action, so one `undo` takes back all that it replaced.
#pragma once

#include "aids/suggest/word_list.h"
#include "docstore/model/document.h"

#include <string_view>
#include <vector>

// A word that runs over a line end is two hits: its first part, and the second part in the next line.
enum class HitPart { Whole, First, Second };

struct SuggestHit {
    LineNo lineNo = 0;
    int index = 0;  // in its line
    int length = 0; // the units of the line that the word covers there; 0 once replaced
    int entry = 0;
    HitPart part = HitPart::Whole;

    bool replaced() const { return length == 0; }
};

// The hits of the check that is running, in the order of the text. Empty between checks.
struct SuggestCheck {
    Document* document = nullptr;
    std::vector<SuggestHit> hits;
};
extern SuggestCheck gSuggestCheck;

// Finds the hits from firstLineNo to the end of the document. Lines that draw a table are not searched, nor joined
// to the line above.
std::vector<SuggestHit> scan_suggest_words(Document& document, SuggestWordList& list, LineNo firstLineNo);

// The summary that "[SuggestSummarize]" shows: the words found and how often.
std::vector<std::wstring> suggest_summary_lines(const SuggestWordList& list);

// Replaces one hit, with a second part that its first part takes along, and keeps the later hits of its lines on
// their words. False, with the error pending, when the line would grow too long.
bool replace_hit(std::size_t hitIndex, std::wstring_view text);
void replace_all_hits(const SuggestWordList& list);

// Where the walk goes next. Replaced hits and second parts are never stopped at.
enum class HitMove { First, Last, Next, Previous, Stop };
std::optional<std::size_t> hit_after_move(std::optional<std::size_t> current, HitMove move);
