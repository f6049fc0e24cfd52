// The matching that search and replace are built on, as pure functions of texts. Indexes count UTF-16 units.
#pragma once

#include "aids/search/search_state.h"

#include <optional>
#include <string>
#include <string_view>

enum class MatchCase { Ignore, Match };

// The first occurrence at or after `from`. Without case, letters are compared in upper case, each on its own.
std::optional<int> find_forward(std::wstring_view text, std::wstring_view pattern, int from, MatchCase matchCase);

// The start of the last occurrence that ends at or before `end`, or -1.
int find_backward_in_line(std::wstring_view text, std::wstring_view pattern, int end, MatchCase matchCase);

struct RegexMatch {
    int index = 0;
    int length = 0;
};

// ECMAScript, case-sensitive, over UTF-16 units. The first match at or after `from`; `from` is the text's own start
// for "^" only when it is 0. Compiled patterns are kept, so a search over many lines compiles once.
std::optional<RegexMatch> regex_find(std::wstring_view text, std::wstring_view pattern, int from, bool& failed);

// The last match that starts before `end`.
std::optional<RegexMatch> regex_find_last(std::wstring_view text, std::wstring_view pattern, int end, bool& failed);

struct RegexReplaced {
    int count = 0;      // matches replaced
    int firstStart = 0; // the text that replaced the first of them, in the result
    int firstEnd = 0;
};

// Every match of the pattern in `text` replaced with ECMAScript's rules for $$, $&, $n, $nn, $` and $'. Only the
// matches for which `accept` holds are changed. Empty when the pattern does not compile.
std::optional<std::wstring> regex_replace_matches(std::wstring_view text, std::wstring_view pattern,
                                                  std::wstring_view replacement,
                                                  bool (*accept)(const RegexMatch& match, const void* context),
                                                  const void* context, RegexReplaced& replaced);

// What a hit in a line must satisfy besides the pattern.
struct HitRules {
    SearchAnchor anchor;
    bool wholeWord = false;
};

enum class HitVerdict {
    Accepted,
    NoneInLine, // no later hit of this line can pass either
    Rejected,   // a later one may
};

// `length` is that of the hit, which for a regular expression is its match's.
HitVerdict check_search_anchors(std::wstring_view line, int index, int length, const HitRules& rules);
