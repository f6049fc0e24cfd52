#include "screen/paint/color_rules.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "macro/services.h"
#include "screen/cells/colors.h"

#include <algorithm>
#include <regex>
#include <span>

std::vector<ColorRule> gColorRules;

namespace {

using Words = std::span<const std::wstring_view>;

constexpr int kColorWords = 2;
constexpr int kDecorationAttributes = kRuleOutline | kRuleUnderline | kRuleStrike;

// Patterns

bool is_escaped_quote(std::wstring_view word) {
    return word.size() == 2 && word[0] == L'\\' && is_quote(word[1]);
}

// \x\ stands for x, and \" for the quote.
std::wstring unescaped(std::wstring_view word) {
    std::wstring text;
    for (int index = 0; index < length_of(word); ++index) {
        const wchar_t next = unit_at(word, index + 1);
        if (word[index] == L'\\' && next != L'\\' && unit_at(word, index + 2) == L'\\') {
            text += next;
            index += 2;
        } else if (word[index] == L'\\' && is_quote(next)) {
            text += word[++index];
        } else {
            text += word[index];
        }
    }
    return text;
}

auto compile_expression(const std::wstring& text) -> decltype(RulePattern::findExpression) {
    try {
        return [expression = std::wregex(text)](std::wstring_view subject, int from) -> std::optional<UnitRange> {
            std::wcmatch match;
            const auto flags = from > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
            if (!std::regex_search(subject.data() + from, subject.data() + subject.size(), match, expression, flags))
                return {};
            const int first = from + match.position();
            return UnitRange{first, first + static_cast<int>(match.length())};
        };
    } catch (const std::regex_error&) {
        return [](std::wstring_view, int) { return std::optional<UnitRange>(); };
    }
}

RulePattern make_pattern(std::wstring_view word, bool isExpression, bool mayBeAnchored) {
    RulePattern pattern;
    pattern.text = pattern.written = isExpression ? std::wstring(word) : unescaped(word);
    for (const Anchor anchor : {Anchor::FirstNonBlank, Anchor::FirstColumn}) {
        if (mayBeAnchored && pattern.text.size() > 1 && pattern.text[0] == L'^') {
            pattern.anchor = anchor;
            pattern.text.erase(0, 1);
        }
    }
    pattern.lowerText = to_lower(pattern.text);
    if (isExpression)
        pattern.findExpression = compile_expression(pattern.text);
    return pattern;
}

// Reading a definition

struct Definition {
    ColorRule rule;
    std::vector<std::wstring_view> words; // those that tell what is matched
    bool reset = false;
};

void take_filter(Definition& definition) {
    constexpr int kLeastWordsWithFilter = 4;
    std::vector<std::wstring_view>& words = definition.words;
    if (std::ssize(words) < kLeastWordsWithFilter || !equals_ignoring_case(words.end()[-2], L"in"))
        return;
    definition.rule.caseSensitive = words.end()[-2] == L"IN";
    if (words.back() != L"*.*")
        for (const std::wstring_view piece : split(words.back(), L';'))
            definition.rule.filter.push_back(to_lower(piece));
    words.resize(words.size() - 2);
}

bool take_colors(Definition& definition) {
    std::vector<std::wstring_view>& words = definition.words;
    if (std::ssize(words) <= kColorWords)
        return definition.reset && !words.empty();
    const std::wstring_view fgWord = words.end()[-2];
    const std::wstring_view bgWord = words.back();
    words.resize(words.size() - kColorWords);
    const std::optional<ColorPair> colors = parse_color_pair(fgWord, bgWord);
    if (colors && fgWord != kTextColorWord)
        definition.rule.fg = colors->fg;
    if (colors && bgWord != kTextColorWord)
        definition.rule.bg = colors->bg;
    return colors.has_value();
}

// The raw words, as get_command_argument would take "#FF0000" and "^^:" for folders.
std::optional<Definition> read_definition(const CommandArgs& args) {
    Definition definition;
    for (int token = 2; token <= args.argument_count(); ++token)
        definition.words.push_back(args.token(token));
    take_filter(definition);
    definition.reset = !definition.words.empty() && starts_with_ignoring_case(definition.words.back(), L"RESET");
    if (definition.reset)
        definition.words.pop_back();
    definition.rule.fromUserProfile = gUserProfileLoading;
    return take_colors(definition) ? std::optional(std::move(definition)) : std::nullopt;
}

std::optional<int> attribute_of(std::wstring_view word) {
    constexpr std::pair<std::wstring_view, int> kAttributeWords[] = {
        {L"BOLD", kRuleBold}, {L"OUTLINE", kRuleOutline}, {L"UNDERLINE", kRuleUnderline}, {L"STRIKE", kRuleStrike},
        {L"CROSS", 0},
    };
    for (const auto& [name, bits] : kAttributeWords)
        if (equals_ignoring_case(word, name))
            return bits;
    return {};
}

RuleKind kind_of(Words words) {
    const std::wstring_view pattern = words[0];
    if (words.size() == 1) {
        if (pattern == L"http://" || pattern == L"https://" || pattern == L"file://")
            return RuleKind::WebAddress;
        return pattern == L"mailto@" ? RuleKind::MailAddress : RuleKind::Word;
    }
    if (words[1].starts_with(L"EOL"))
        return RuleKind::ToEndOfLine;
    if (equals_ignoring_case(words[1], L"LINE"))
        return RuleKind::WholeLine;
    if (attribute_of(words[1]))
        return RuleKind::Word;
    return is_escaped_quote(pattern) && words[1] == pattern ? RuleKind::Quoted : RuleKind::Pair;
}

void read_patterns(ColorRule& rule, Words words, bool isExpression) {
    rule.kind = kind_of(words);
    rule.pattern = make_pattern(words[0], isExpression && rule.kind != RuleKind::Quoted, true);
    if (rule.kind == RuleKind::Pair || rule.kind == RuleKind::Quoted)
        rule.endPattern = make_pattern(words[1], isExpression, false);
    if (rule.kind != RuleKind::Word || words.size() == 1)
        return;
    rule.attributes = *attribute_of(words[1]);
    rule.wholeContext = true;
    if (rule.attributes & kDecorationAttributes) {
        rule.lineColor = std::exchange(rule.fg, {});
        rule.bg = {};
    }
}

// The list

bool is_redefined_by(const ColorRule& known, const ColorRule& rule) {
    return known.pattern.written == rule.pattern.written && known.endPattern.written == rule.endPattern.written &&
           (known.kind == RuleKind::Protect) == (rule.kind == RuleKind::Protect) &&
           (known.fromUserProfile || known.filter == rule.filter);
}

void update_rule(ColorRule& known, const ColorRule& rule) {
    if (rule.attributes & kDecorationAttributes) {
        known.lineColor = rule.lineColor;
    } else {
        known.fg = rule.fg;
        known.bg = rule.bg;
    }
    known.attributes |= rule.attributes;
    if (rule.pattern.findExpression) {
        known.pattern = rule.pattern;
        known.endPattern = rule.endPattern;
    }
}

void add_color_rule(Definition definition) {
    const auto known = std::ranges::find_if(
        gColorRules, [&](const ColorRule& rule) { return is_redefined_by(rule, definition.rule); });
    if (known == gColorRules.end()) {
        if (!definition.reset)
            gColorRules.push_back(std::move(definition.rule));
    } else if (definition.reset) {
        gColorRules.erase(known);
    } else if (!known->fromUserProfile) {
        update_rule(*known, definition.rule);
    }
}

void set_pair_color(const OptionValue& value) {
    constexpr int kMostWords = 6;
    std::optional<Definition> definition = read_definition(value.args);
    if (!definition || value.word_count() - definition->reset > kMostWords)
        return reject_option_value();
    read_patterns(definition->rule, definition->words, value.args.token(1) == L"PairColor");
    add_color_rule(std::move(*definition));
}

void set_protect_word(const OptionValue& value) {
    std::optional<Definition> definition = read_definition(value.args);
    if (!definition)
        return reject_option_value();
    const std::wstring_view words(definition->words.front().begin(), definition->words.back().end());
    definition->rule.kind = RuleKind::Protect;
    definition->rule.pattern = make_pattern(words, false, true);
    add_color_rule(std::move(*definition));
}

bool var_IsProtectWord() {
    return line_matches_pattern_rule(1);
}

constexpr OptionAction kRuleOptions[] = {
    {L"PAIRCOLOR", set_pair_color},
    {L"PROTECTWORD", set_protect_word},
};
const Registration kOptionsRegistered(kRuleOptions);

constexpr SysVarEntry kRuleVariables[] = {{L"IsProtectWord", var_IsProtectWord}};
const Registration kVariablesRegistered(kRuleVariables);

} // namespace

std::vector<const ColorRule*> select_color_rules_for_file(std::wstring_view fileName) {
    const bool pseudo = is_pseudo_name(fileName);
    const std::wstring name = to_lower(pseudo ? fileName : file_name_of(fileName));
    const std::wstring byExtension = concat(L"*.", extension_of(name));
    const auto admits = [&](const std::wstring& piece) { return piece == name || (!pseudo && piece == byExtension); };
    std::vector<const ColorRule*> rules;
    for (const ColorRule& rule : gColorRules)
        if (rule.filter.empty() || std::ranges::any_of(rule.filter, admits))
            rules.push_back(&rule);
    return rules;
}

std::optional<bool> matches_bracket_form(std::wstring_view pattern, int units, std::wstring_view text) {
    constexpr std::wstring_view kDots = L"..";
    if (!pattern.starts_with(L'(') || !pattern.ends_with(L')'))
        return {};
    const std::wstring_view inside = pattern.substr(1, pattern.size() - 2);
    if (length_of(inside) != 2 * units + length_of(kDots) || !inside.substr(units).starts_with(kDots))
        return {};
    const std::wstring_view rest = trim_start(slice(text, units));
    return text.starts_with(inside.substr(0, units)) && rest.starts_with(inside.substr(units + kDots.size())) &&
           unit_at(rest, units, L' ') == L' ';
}

bool is_protected_line(Document& document, LineNo lineNo) {
    const std::wstring_view line = trim_start(line_text(document, lineNo));
    return !document.vTyping && std::ranges::any_of(gColorRules, [&](const ColorRule& rule) {
        const std::wstring& pattern = rule.pattern.text;
        return rule.kind == RuleKind::Protect &&
               matches_bracket_form(pattern, 2, line).value_or(line.starts_with(pattern));
    });
}

std::vector<std::wstring> protected_words() {
    constexpr int kLongestProtectedWord = 128;
    std::vector<std::wstring> words;
    for (const ColorRule& rule : gColorRules)
        if (rule.kind == RuleKind::Protect && !rule.pattern.text.empty())
            words.emplace_back(truncated(rule.pattern.text, kLongestProtectedWord));
    return words;
}

bool line_matches_pattern_rule(int direction) {
    if (!gCurrentDocument)
        return false;
    Document& document = *gCurrentDocument;
    const LineNo nextLineNo = document.currentLineNo + direction;
    return nextLineNo >= 0 && nextLineNo <= last_line_no(document) &&
           is_protected_line(document, document.currentLineNo);
}
