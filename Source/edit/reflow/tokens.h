// The pieces that reflow fills lines with, the blank that may go between two of them, and the spreading of a full line.
// All of it is pure: text in, text out.
#pragma once

#include "edit/reflow/reflow_rules.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TokenClass : std::uint8_t {
    Wide = 0,        // a double-width character
    Word = 1,        // Latin letters
    Number = 2,      // digits and letters
    Punctuation = 3, // begins with one of ",.;:?!"
    Opening = 4,     // "([<"
    Closing = 5,     // ")]>"
    Other = 7,
};

struct ReflowToken {
    std::wstring text; // with the blanks after it while the K choice is on
    int width = 0;     // in display columns
    TokenClass kind = TokenClass::Other;
    bool blankBefore = false; // a blank stood before it in the paragraph's text
};

TokenClass token_class(std::wstring_view text);

// Cuts a paragraph's text into tokens. A protected word is never cut.
std::vector<ReflowToken> reflow_tokens(std::wstring_view text, const ReflowChoices& choices,
                                       std::span<const std::wstring> protectedWords = {});

// Whether a blank goes before token i when it is appended to a line `lineWidth` columns wide, which began at
// `parityColumn`. A blank that stood before an opening bracket, a quote or a sign after a narrow token is kept, so
// that no choice glues words.
bool token_needs_blank(std::span<const ReflowToken> tokens, std::size_t i, int lineWidth, int parityColumn,
                       const ReflowChoices& choices);

// Spreads the line with blanks, from its index `start` on, so that it ends on `lastColumn`. Gaps after Latin
// punctuation and after longer words are widened first. False when the line is as wide already.
bool justify_line(std::wstring& line, int lastColumn, int start);
