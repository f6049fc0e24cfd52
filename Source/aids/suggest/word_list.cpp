#include "aids/suggest/word_list.h"

#include "StdLib/text.h"
#include "screen/services.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kIndent = L" \t";
constexpr wchar_t kSuggestionSeparator = L'、';
constexpr wchar_t kSmallSeparator = L'﹑';

bool is_skipped_inside_word(wchar_t unit) {
    return unit == L',' || unit == L' ' || unit == L'\x3000' || unit == L'\r' || unit == L'\n';
}

bool is_comment(std::wstring_view line) {
    return line.starts_with(L"; ") || line.starts_with(L";; ");
}

bool begins_word(std::wstring_view line) {
    const CodePoint first = code_point_at(line, 0);
    return first.value > 0x7F && is_wide(first.value);
}

} // namespace

std::wstring_view SuggestWordEntry::first_suggestion() const {
    const std::wstring_view text = suggestions;
    return text.substr(0, text.find_first_of(std::wstring{kSuggestionSeparator, kSmallSeparator}));
}

std::vector<std::wstring_view> SuggestWordEntry::all_suggestions() const {
    std::vector<std::wstring_view> pieces = split(suggestions, kSuggestionSeparator);
    std::erase_if(pieces, [](std::wstring_view piece) { return trim_blanks(piece, kIndent).empty(); });
    return pieces;
}

SuggestWordList SuggestWordList::read(std::wstring_view name) {
    SuggestWordList list;
    ListText files = read_list_files(find_list_file(name), find_list_file, IncludedText::InPlace);
    list.watched_ = std::move(files.watched);
    for (std::wstring_view whole : split(files.text, L'\n')) {
        if (whole.ends_with(L'\r'))
            whole.remove_suffix(1);
        const std::wstring_view line = trim_start(whole, kIndent);
        list.add_line(line);
    }
    // Longer words first among those that begin alike; a stable sort keeps the file's order otherwise.
    std::ranges::stable_sort(list.entries_, [](const SuggestWordEntry& a, const SuggestWordEntry& b) {
        if (a.word.front() != b.word.front())
            return a.word.front() < b.word.front();
        return a.word.size() > b.word.size();
    });
    return list;
}

// A word with nothing after it would have no suggestion to offer, so it is no entry; an include line is none either.
void SuggestWordList::add_line(std::wstring_view line) {
    if (is_comment(line) || line.starts_with(L"------") || !begins_word(line))
        return;
    const std::size_t blank = line.find_first_of(kIndent);
    if (blank == std::wstring_view::npos)
        return;
    const std::wstring_view suggestions = trim_blanks(line.substr(blank), kIndent);
    if (suggestions.empty())
        return;
    entries_.push_back({std::wstring(line.substr(0, blank)), std::wstring(suggestions)});
}

bool SuggestWordList::changed_on_disk() const {
    return list_files_changed(watched_);
}

std::optional<SuggestWordMatch> SuggestWordList::match_suggest_word(std::wstring_view text, int index) const {
    const wchar_t first = unit_at(text, index);
    auto entry =
        std::ranges::lower_bound(entries_, first, {}, [](const SuggestWordEntry& e) { return e.word.front(); });
    for (; entry != entries_.end() && entry->word.front() == first; ++entry) {
        int at = index;
        int matched = 1;
        while (matched < length_of(entry->word)) {
            ++at;
            while (at < length_of(text) && is_skipped_inside_word(text[at]))
                ++at;
            if (unit_at(text, at) != entry->word[matched])
                break;
            ++matched;
        }
        if (matched == length_of(entry->word))
            return SuggestWordMatch{static_cast<int>(entry - entries_.begin()), at};
    }
    return std::nullopt;
}
