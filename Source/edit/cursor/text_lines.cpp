#include "edit/cursor/text_lines.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "screen/paint/color_rules.h"

namespace {

constexpr std::wstring_view kCodeLineStarts = L"~@#%^&\f";

// A character that is repeated scores one, and any other loses one.
constexpr int kRuleScore = 20;
constexpr int kProseScore = -6;

bool is_rule(std::wstring_view text) {
    int score = 0;
    for (int index = 0; index + 1 < length_of(text) && score > kProseScore && score < kRuleScore; ++index)
        if (text[index] != L' ')
            score += text[index] == text[index + 1] ? 1 : -1;
    return score == kRuleScore;
}

} // namespace

bool is_text_line(Document& document, LineNo lineNo) {
    if (is_protected_line(document, lineNo))
        return false;
    const std::wstring_view text = line_text(document, lineNo);
    return !text.empty() && !contains(kCodeLineStarts, text[0]) && !is_rule(text);
}
