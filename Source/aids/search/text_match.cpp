#include "aids/search/text_match.h"

#include "StdLib/text.h"
#include "edit/cursor/words.h"

#include <algorithm>
#include <list>
#include <regex>
#include <unordered_map>

namespace {

// Most Chinese patterns have no letter with a case, and then the exact search serves.
bool has_cased_units(std::wstring_view pattern) {
    return std::ranges::any_of(pattern, [](wchar_t unit) { return to_upper(unit) != to_lower(unit); });
}

} // namespace

std::optional<int> find_forward(std::wstring_view text, std::wstring_view pattern, int from, MatchCase matchCase) {
    if (from < 0 || from > length_of(text) || pattern.empty())
        return std::nullopt;
    if (matchCase == MatchCase::Match || !has_cased_units(pattern)) {
        const std::size_t index = text.find(pattern, from);
        return index == std::wstring_view::npos ? std::nullopt : std::optional(static_cast<int>(index));
    }
    const std::wstring upperPattern = to_upper(pattern);
    const wchar_t first = upperPattern.front();
    const wchar_t firstLower = to_lower(first);
    const int last = length_of(text) - length_of(pattern);
    for (int index = from; index <= last; ++index) {
        const wchar_t unit = text[index];
        if (unit != first && unit != firstLower && to_upper(unit) != first)
            continue;
        int matched = 1;
        while (matched < length_of(pattern) && to_upper(text[index + matched]) == upperPattern[matched])
            ++matched;
        if (matched == length_of(pattern))
            return index;
    }
    return std::nullopt;
}

int find_backward_in_line(std::wstring_view text, std::wstring_view pattern, int end, MatchCase matchCase) {
    const int length = length_of(pattern);
    end = std::min(end, length_of(text));
    if (length == 0 || end < length)
        return -1;
    if (matchCase == MatchCase::Match || !has_cased_units(pattern)) {
        const std::size_t index = text.substr(0, end).rfind(pattern);
        return index == std::wstring_view::npos ? -1 : static_cast<int>(index);
    }
    const auto same = [matchCase](wchar_t a, wchar_t b) {
        return a == b || (matchCase == MatchCase::Ignore && to_upper(a) == to_upper(b));
    };
    for (int start = end - length; start >= 0; --start) {
        int matched = 0;
        while (matched < length && same(text[start + matched], pattern[matched]))
            ++matched;
        if (matched == length)
            return start;
    }
    return -1;
}

namespace {

// A few recent patterns: the colouring rules and a search each use theirs over many lines.
class RegexCache {
public:
    const std::wregex* get(std::wstring_view pattern) {
        const std::wstring key(pattern);
        if (const auto found = entries_.find(key); found != entries_.end())
            return found->second ? &*found->second : nullptr;
        if (entries_.size() >= kCapacity) {
            entries_.erase(order_.front());
            order_.pop_front();
        }
        std::optional<std::wregex> compiled;
        try {
            compiled.emplace(key, std::regex_constants::ECMAScript);
        } catch (const std::regex_error&) {
        }
        order_.push_back(key);
        const auto inserted = entries_.emplace(key, std::move(compiled)).first;
        return inserted->second ? &*inserted->second : nullptr;
    }

private:
    static constexpr std::size_t kCapacity = 32;
    std::unordered_map<std::wstring, std::optional<std::wregex>> entries_;
    std::list<std::wstring> order_;
};

RegexCache gRegexCache;

using Iterator = std::wstring_view::const_iterator;

// The library recurses per unit and may give up on a long line with error_complexity or error_stack: no match then.
bool search_at(const std::wregex& regex, std::wstring_view text, int from, std::match_results<Iterator>& match) {
    auto flags = std::regex_constants::match_default;
    if (from > 0)
        flags |= std::regex_constants::match_prev_avail;
    try {
        return std::regex_search(text.begin() + from, text.end(), match, regex, flags);
    } catch (const std::regex_error&) {
        return false;
    }
}

RegexMatch to_match(std::wstring_view text, const std::match_results<Iterator>& match) {
    return {static_cast<int>(match[0].first - text.begin()), static_cast<int>(match[0].length())};
}

} // namespace

std::optional<RegexMatch> regex_find(std::wstring_view text, std::wstring_view pattern, int from, bool& failed) {
    failed = false;
    const std::wregex* regex = gRegexCache.get(pattern);
    if (!regex) {
        failed = true;
        return std::nullopt;
    }
    if (from < 0 || from > length_of(text))
        return std::nullopt;
    std::match_results<Iterator> match;
    if (!search_at(*regex, text, from, match))
        return std::nullopt;
    return to_match(text, match);
}

std::optional<RegexMatch> regex_find_last(std::wstring_view text, std::wstring_view pattern, int end, bool& failed) {
    std::optional<RegexMatch> last;
    for (int from = 0; from < end;) {
        const auto match = regex_find(text, pattern, from, failed);
        if (!match || match->index >= end)
            break;
        last = match;
        from = match->index + 1;
    }
    if (!last)
        regex_find(text, pattern, 0, failed); // so that a bad pattern is still told
    return last;
}

namespace {

// GetSubstitution of ECMA-262.
void append_substitution(std::wstring& out, std::wstring_view text, const std::match_results<Iterator>& match,
                         std::wstring_view replacement) {
    const int groups = static_cast<int>(match.size()) - 1;
    for (int at = 0; at < length_of(replacement); ++at) {
        const wchar_t unit = replacement[at];
        const wchar_t next = unit_at(replacement, at + 1);
        if (unit != L'$' || next == L'\0') {
            out += unit;
            continue;
        }
        if (next == L'$') {
            out += L'$';
        } else if (next == L'&') {
            out.append(match[0].first, match[0].second);
        } else if (next == L'`') {
            out.append(text.begin(), match[0].first);
        } else if (next == L'\'') {
            out.append(match[0].second, text.end());
        } else if (is_digit(next)) {
            const int one = next - L'0';
            const wchar_t after = unit_at(replacement, at + 2);
            const int two = is_digit(after) ? one * 10 + (after - L'0') : -1;
            if (two >= 1 && two <= groups) {
                out.append(match[two].first, match[two].second);
                ++at;
            } else if (one >= 1 && one <= groups) {
                out.append(match[one].first, match[one].second);
            } else {
                out += L'$';
                continue;
            }
        } else {
            out += L'$';
            continue;
        }
        ++at;
    }
}

} // namespace

std::optional<std::wstring> regex_replace_matches(std::wstring_view text, std::wstring_view pattern,
                                                  std::wstring_view replacement,
                                                  bool (*accept)(const RegexMatch& match, const void* context),
                                                  const void* context, RegexReplaced& replaced) {
    replaced = {};
    const std::wregex* regex = gRegexCache.get(pattern);
    if (!regex)
        return std::nullopt;
    std::wstring out;
    int copied = 0;
    for (int from = 0; from <= length_of(text);) {
        std::match_results<Iterator> match;
        if (!search_at(*regex, text, from, match))
            break;
        const RegexMatch found = to_match(text, match);
        if (accept(found, context)) {
            out.append(text.substr(copied, found.index - copied));
            const int substitutionStart = length_of(out);
            append_substitution(out, text, match, replacement);
            if (replaced.count++ == 0)
                replaced.firstStart = substitutionStart, replaced.firstEnd = length_of(out);
            copied = found.index + found.length;
        }
        // An empty match moves on by one unit, so that it never matches in the same place again.
        from = found.length > 0 ? found.index + found.length : found.index + 1;
    }
    out.append(text.substr(std::min(copied, length_of(text))));
    return out;
}

HitVerdict check_search_anchors(std::wstring_view line, int index, int length, const HitRules& rules) {
    if (rules.anchor.start == StartAnchor::LineStart && index != 0)
        return HitVerdict::NoneInLine;
    if (rules.anchor.start == StartAnchor::FirstNonBlank &&
        line.substr(0, std::min(index, length_of(line))).find_first_not_of(L' ') != std::wstring_view::npos)
        return HitVerdict::NoneInLine;
    const int end = index + length;
    if (rules.anchor.end == EndAnchor::LineEnd && end != length_of(line))
        return HitVerdict::Rejected;
    if (rules.anchor.end == EndAnchor::LastNonBlank && end != length_of(trim_end(line)))
        return HitVerdict::Rejected;
    if (rules.wholeWord) {
        if (index > 0 && !is_word_delimiter(unit_at(line, index - 1)))
            return HitVerdict::Rejected;
        if (end < length_of(line) && !is_word_delimiter(line[end]))
            return HitVerdict::Rejected;
    }
    return HitVerdict::Accepted;
}
