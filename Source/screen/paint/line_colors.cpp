#include "screen/paint/line_colors.h"

#include "StdLib/text.h"
#include "screen/cells/width_classes.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr int kContextUnits = 32;

constexpr std::wstring_view kMailLeftSeparators = L" <>'=:;,[]{}/\"";
constexpr std::wstring_view kMailRightSeparators = L" <>@'=:;,[]{}/\"";
constexpr std::wstring_view kAddressSeparators = L" '\";[]{},";

bool is_wide_at(std::wstring_view text, int index) {
    return is_wide(code_point_at(text, char_start(text, index)).value);
}

// Only punctuation, blanks and the end of the text part words; Chinese characters belong to them.
bool is_word_unit_at(std::wstring_view text, int index) {
    const wchar_t unit = unit_at(text, index);
    return unit == L'_' || (unit != L'\0' && !std::iswspace(unit) && !std::iswpunct(unit));
}

bool is_one_character(std::wstring_view text, UnitRange range) {
    return range.last > range.first && char_start(text, range.last - 1) == range.first;
}

int end_of_address(std::wstring_view text, int index, std::wstring_view separators) {
    while (index < length_of(text) && !contains(separators, text[index]) && !is_wide_at(text, index))
        ++index;
    return index;
}

int start_of_mail_address(std::wstring_view text, int index) {
    while (index > 0 && !contains(kMailLeftSeparators, text[index - 1]) && !is_wide_at(text, index - 1))
        --index;
    return index;
}

// Behind the closing quote, or the end of the text.
int end_of_quoted(std::wstring_view text, int opening) {
    for (int index = opening + 1; index < length_of(text); index += text[index] == L'\\' ? 2 : 1)
        if (text[index] == text[opening])
            return index + 1;
    return length_of(text);
}

// What a rule searches: the line without its outer blanks, perhaps between the ends of its neighbours.
struct Subject {
    Subject(std::wstring_view before, std::wstring_view line, std::wstring_view after)
        : text(concat(before, line, after)),
          lowerText(to_lower(text)), own{length_of(before), length_of(before) + length_of(line)} {}

    std::wstring text;
    std::wstring lowerText;
    UnitRange own; // the line's part of it
};

// The rules at work on one line.
class LinePainting {
public:
    LinePainting(std::wstring_view before, std::wstring_view line, std::wstring_view after);

    // False when no further rule is to be applied.
    bool apply(const ColorRule& rule, bool& pairOpen);
    std::vector<CellAttr> take_attrs() { return std::move(attrs_); }

private:
    std::optional<UnitRange> find(const RulePattern& pattern, int from) const;
    bool is_glued_to_word(UnitRange match) const;
    bool is_in_line_comment(int index) const { return index - subject_->own.first > lineCommentStart_; }
    void paint(UnitRange range);

    void color_words();
    bool color_pairs(bool open);
    void color_quoted();
    void color_to_end_of_line();
    void color_protected_line();
    void color_mail_addresses();
    void color_web_addresses();

    int units_;
    int indent_;
    Subject alone_;
    Subject inContext_;
    int lineCommentStart_ = INT_MAX;
    std::vector<CellAttr> attrs_;

    // Of the rule being applied.
    const ColorRule* rule_ = nullptr;
    const Subject* subject_ = nullptr;
};

LinePainting::LinePainting(std::wstring_view before, std::wstring_view line, std::wstring_view after)
    : units_(length_of(line)), indent_(leading_blanks(line)), alone_({}, trim_blanks(line), {}),
      inContext_(slice(trim_end(before), length_of(trim_end(before)) - kContextUnits), alone_.text,
                 slice(trim_start(after), 0, kContextUnits)) {}

// Never an empty match, so that every search moves on.
std::optional<UnitRange> LinePainting::find(const RulePattern& pattern, int from) const {
    const bool anchored = pattern.anchor != Anchor::None;
    if ((anchored && from > 0) || (pattern.anchor == Anchor::FirstColumn && indent_ > 0))
        return {};
    std::optional<UnitRange> match;
    if (pattern.findExpression) {
        for (; from < length_of(subject_->text); from = match->first + 1) {
            match = pattern.findExpression(subject_->text, from);
            if (!match || match->last > match->first)
                break;
        }
    } else if (const std::size_t first = rule_->caseSensitive ? subject_->text.find(pattern.text, from)
                                                              : subject_->lowerText.find(pattern.lowerText, from);
               first != std::wstring::npos) {
        match = UnitRange{static_cast<int>(first), static_cast<int>(first) + length_of(pattern.text)};
    }
    return match && match->last > match->first && (!anchored || match->first == 0) ? match : std::nullopt;
}

// The line's ends are always the ends of words, whatever its neighbours hold. Beside a double-width
// character the test is looser: a match may follow one when a second character stands before it, and may
// end in one or be followed by one.
bool LinePainting::is_glued_to_word(UnitRange match) const {
    const std::wstring_view text = subject_->text;
    const bool startsAsWord = is_word_unit_at(text, match.first);
    const bool oneCharacter = is_one_character(text, match);
    if (oneCharacter && !startsAsWord)
        return false;
    const int start = match.first < subject_->own.first ? 0 : subject_->own.first;
    const auto leftIsLoose = [&] {
        if (is_wide_at(text, match.first))
            return true;
        const int previous = char_start(text, match.first - 1);
        return !oneCharacter && previous > start && is_wide_at(text, previous);
    };
    const bool gluedLeft =
        match.first > start && startsAsWord && !leftIsLoose() && is_word_unit_at(text, match.first - 1);
    const bool rightIsLoose =
        is_wide_at(text, match.last - 1) || (match.last < length_of(text) && is_wide_at(text, match.last));
    const bool gluedRight = match.last != subject_->own.last && !rightIsLoose && is_word_unit_at(text, match.last);
    return gluedLeft || gluedRight;
}

void LinePainting::paint(UnitRange range) {
    const ColorRule& rule = *rule_;
    const ColorPair plain = gAreaColors.text;
    const UnitRange own = subject_->own;
    attrs_.resize(units_, {plain});
    for (int index = std::max(range.first, own.first); index < std::min(range.last, own.last); ++index) {
        CellAttr& attr = attrs_[indent_ + index - own.first];
        if (rule.attributes == 0 || (rule.attributes & kRuleBold))
            attr.colors = {rule.fg.value_or(plain.fg), rule.bg.value_or(plain.bg)};
        if (rule.attributes & (kRuleUnderline | kRuleOutline))
            attr.lineColor = rule.lineColor.value_or(plain.fg);
        if (rule.attributes & kRuleBold)
            attr.decorations |= kBold;
        if (rule.attributes & kRuleUnderline)
            attr.decorations |= kUnderline;
        if (rule.attributes & kRuleOutline)
            attr.decorations |=
                kFrame | (index == range.first ? kFrameLeft : 0) | (index + 1 == range.last ? kFrameRight : 0);
    }
}

void LinePainting::color_words() {
    const RulePattern& pattern = rule_->pattern;
    for (auto match = find(pattern, 0); match && !is_in_line_comment(match->first); match = find(pattern, match->last))
        if (pattern.findExpression || !is_glued_to_word(*match))
            paint(*match);
}

// Returns whether the last pair is still open.
bool LinePainting::color_pairs(bool open) {
    std::optional<UnitRange> opening = open ? UnitRange{} : find(rule_->pattern, 0);
    while (opening && !is_in_line_comment(opening->first)) {
        const std::optional<UnitRange> closing = find(rule_->endPattern, opening->last);
        paint({opening->first, closing ? closing->last : subject_->own.last});
        if (!closing)
            return true;
        opening = find(rule_->pattern, closing->last);
    }
    return false;
}

// A string ends with its line at the latest, so that a stray quote does not swallow the screen.
void LinePainting::color_quoted() {
    for (auto quote = find(rule_->pattern, 0); quote && !is_in_line_comment(quote->first);) {
        const int last = end_of_quoted(subject_->text, quote->first);
        paint({quote->first, last});
        quote = find(rule_->pattern, last);
    }
}

void LinePainting::color_to_end_of_line() {
    if (const auto match = find(rule_->pattern, 0)) {
        paint({match->first, subject_->own.last});
        lineCommentStart_ = std::min(lineCommentStart_, match->first - subject_->own.first);
    }
}

void LinePainting::color_protected_line() {
    const RulePattern& pattern = rule_->pattern;
    const std::wstring_view line = alone_.text;
    if ((pattern.anchor != Anchor::FirstColumn || indent_ == 0) &&
        matches_bracket_form(pattern.text, 1, line).value_or(line.starts_with(pattern.text)))
        paint(subject_->own);
}

void LinePainting::color_mail_addresses() {
    const std::wstring_view text = subject_->text;
    for (int at = 1; at < length_of(text); ++at) {
        if (text[at] != L'@' || text[at - 1] == L' ' || unit_at(text, at + 1) == L'.')
            continue;
        const int last = end_of_address(text, at + 1, kMailRightSeparators);
        if (contains(slice(text, at + 1, last), L'.'))
            paint({start_of_mail_address(text, at), last});
    }
}

void LinePainting::color_web_addresses() {
    const std::wstring_view text = subject_->lowerText;
    const std::wstring& scheme = rule_->pattern.lowerText;
    for (std::size_t found = text.find(scheme); found != text.npos;) {
        const int first = static_cast<int>(found);
        const int last = unit_at(text, first - 1) == L'<'
                             ? static_cast<int>(std::min(text.find(L'>', found), text.size()))
                             : end_of_address(text, first, kAddressSeparators);
        paint({first, last});
        found = text.find(scheme, last);
    }
}

bool LinePainting::apply(const ColorRule& rule, bool& pairOpen) {
    rule_ = &rule;
    subject_ = rule.wholeContext && rule.pattern.anchor == Anchor::None ? &inContext_ : &alone_;
    switch (rule.kind) {
    case RuleKind::Word: color_words(); break;
    case RuleKind::Pair: pairOpen = color_pairs(pairOpen); break;
    case RuleKind::Quoted: color_quoted(); break;
    case RuleKind::ToEndOfLine: color_to_end_of_line(); break;
    case RuleKind::WholeLine:
        if (find(rule.pattern, 0))
            paint(subject_->own);
        break;
    case RuleKind::Protect: color_protected_line(); break;
    case RuleKind::MailAddress: color_mail_addresses(); break;
    case RuleKind::WebAddress: color_web_addresses(); break;
    }
    return !pairOpen;
}

} // namespace

LineColorer::LineColorer(std::wstring_view fileName) {
    for (const ColorRule* rule : select_color_rules_for_file(fileName))
        rules_.push_back({rule});
}

std::vector<CellAttr> LineColorer::color_line(std::wstring_view before, std::wstring_view line,
                                              std::wstring_view after) {
    if (rules_.empty() || trim_blanks(line).empty())
        return {};
    LinePainting painting(before, line, after);
    for (auto& [rule, pairOpen] : rules_)
        if (!painting.apply(*rule, pairOpen))
            break;
    return painting.take_attrs();
}
