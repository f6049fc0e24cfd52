// The rules by which profiles colour text and protect lines:
//
//     set paircolor PATTERN [END | EOL | LINE | BOLD | OUTLINE | UNDERLINE | STRIKE | CROSS] FG BG [RESET] [in FILES]
//     set protectword WORDS FG BG [RESET] [in FILES]
//
// "^" anchors a pattern at the first non-blank and "^^" at the first column. "IN" makes case matter, and the spelling
// "PairColor" makes the patterns regular expressions.
#pragma once

#include "docstore/model/document.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Units of a text, from `first` up to but excluding `last`.
struct UnitRange {
    int first = 0;
    int last = 0;
};

enum class Anchor { None, FirstNonBlank, FirstColumn };

// A pattern made ready for searching.
struct RulePattern {
    std::wstring written; // with its carets, by which a later definition finds the rule
    Anchor anchor = Anchor::None;
    std::wstring text; // without them
    std::wstring lowerText;
    // For a regular expression: its first match from an index on. One that does not compile never matches.
    std::function<std::optional<UnitRange>(std::wstring_view text, int from)> findExpression;
};

enum class RuleKind { Word, Pair, ToEndOfLine, WholeLine, MailAddress, WebAddress, Quoted, Protect };

// Bits of ColorRule::attributes.
constexpr int kRuleBold = 1;
constexpr int kRuleOutline = 2;
constexpr int kRuleUnderline = 4;
constexpr int kRuleStrike = 8;

struct ColorRule {
    RuleKind kind = RuleKind::Word;
    RulePattern pattern;
    RulePattern endPattern;
    std::vector<std::wstring> filter; // in lower case: "*.c", "makefile" or ".dir"; empty for every file
    // An empty colour follows that of plain text.
    std::optional<COLORREF> fg;
    std::optional<COLORREF> bg;
    std::optional<COLORREF> lineColor;
    int attributes = 0;
    bool caseSensitive = false;
    bool wholeContext = false;    // a match may begin on the line before or end on the next
    bool fromUserProfile = false; // later definitions leave it as it is
};

// In the order of their definition. A later rule paints over an earlier one.
extern std::vector<ColorRule> gColorRules;

// The pointers last until the next definition.
std::vector<const ColorRule*> select_color_rules_for_file(std::wstring_view fileName);

// For a pattern "(a..b)" whose a and b have that many units each: whether the text begins with a, any blanks, and the
// word b. Empty for any other pattern.
std::optional<bool> matches_bracket_form(std::wstring_view pattern, int units, std::wstring_view text);

// Whether it begins with a protected word.
bool is_protected_line(Document& document, LineNo lineNo);

// The texts of the PROTECTWORD rules, which reflow keeps whole.
std::vector<std::wstring> protected_words();

// The same for the current line. Never so for the last line when moving down (direction 1),
// or the first when moving up (-1).
bool line_matches_pattern_rule(int direction);
