// Replacing the hits of the prepared search in the current document, asking first when option Q says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A replacement of a replace expression, written with escapes: each piece is carried out in turn at the hit.
struct ReplacePiece {
    enum class Kind { Split, Nothing, SplitAtLineStart, Tab, Literal, Commands };
    Kind kind = Kind::Literal;
    std::wstring text; // of Literal and Commands
};

// "\n" splits the line, "\r\n" or "\n\r" splits it with the new line's indent erased, "\t" runs `tab`, "\r" is
// nothing, and a backslash before bracketed commands written together runs them. Any other text is typed. Empty when
// the text holds no backslash, which makes it plain text.
std::vector<ReplacePiece> parse_replace_escapes(std::wstring_view text);

// Held from one replace expression until the next search is prepared, so that `find next` replaces alike.
extern std::vector<ReplacePiece> gReplacePieces;

// The answer to the replace question.
enum class ReplaceAnswer { Cancel, Yes, No, All };

// Asks at the caret. Tests replace it.
extern ReplaceAnswer (*gAskReplace)();

// The operation-2 branch of run_search.
void replace_loop();
