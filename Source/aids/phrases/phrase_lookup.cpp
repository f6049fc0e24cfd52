#include "aids/phrases/phrase_lookup.h"

#include "StdLib/text.h"
#include "aids/phrases/number_spelling.h"
#include "aids/phrases/phrase_settings.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "macro/variables/variables.h"

#include <algorithm>

PhraseHits gPhraseHits;

namespace {

constexpr int kMostGroupItems = 10;
constexpr int kLongestGroupHint = 2048;

std::wstring_view book_text() {
    return gPhraseBook.text;
}

wchar_t text_at(int at) {
    return unit_at(book_text(), at);
}

bool is_line_end(wchar_t unit) {
    return unit == L'\r' || unit == L'\n' || unit == L'\0';
}

// A comma between two digits, as in an amount, does not separate alternatives.
bool separates(int at) {
    return text_at(at) == L',' && !(at > 0 && is_digit(text_at(at - 1)) && is_digit(text_at(at + 1)));
}

bool is_bracketed(const PhraseIndexEntry& entry) {
    return text_at(entry.keyAt) == L'(';
}

bool is_group(const PhraseIndexEntry& entry) {
    return is_bracketed(entry) && text_at(entry.keyAt + 1) == L'*';
}

bool is_digit_letter(const PhraseIndexEntry& entry) {
    const int at = entry.keyAt;
    return text_at(at) == L'(' && is_digit(text_at(at + 1)) && text_at(at + 2) >= L'a' && text_at(at + 2) <= L'z' &&
           text_at(at + 3) == L')';
}

int skip(int at, std::wstring_view units) {
    while (at < length_of(book_text()) && contains(units, text_at(at)))
        ++at;
    return at;
}

// Where the entry's phrase text begins; none for a first-word key with nothing after it.
std::optional<int> phrase_text_of(const PhraseIndexEntry& entry) {
    const std::wstring_view text = book_text();
    if (is_bracketed(entry))
        return skip(skip(static_cast<int>(text.find(L')', entry.keyAt)) + 1, L" \t*"), L"<");
    const std::size_t blank = text.find_first_of(L" \r", entry.keyAt);
    if (blank == text.npos || text[blank] != L' ')
        return std::nullopt;
    return skip(static_cast<int>(blank), L" \t<");
}

// The bracketed text up to ">" or the line end.
std::wstring_view enclosed_text(int start) {
    const std::wstring_view rest = book_text().substr(start);
    return rest.substr(0, rest.find_first_of(L">\r"));
}

void add_hits(const PhraseIndexEntry& entry, int start) {
    std::vector<int>& hits = gPhraseHits.starts;
    if (hits.size() < kMostPhraseHits)
        hits.push_back(start);
    if (!is_bracketed(entry))
        return;
    for (int at = start; !is_line_end(text_at(at)) && text_at(at) != L'>'; ++at)
        if (separates(at) && hits.size() < kMostPhraseHits)
            hits.push_back(at + 1);
}

struct Found {
    std::size_t entry;
    int start;
};

std::optional<Found> collect_phrase_hits(std::wstring_view key) {
    gPhraseHits = {};
    const bool caseSensitive = gPhraseSettings.caseSensitive;
    const std::optional<std::size_t> first = find_phrase_key(gPhraseBook, key, caseSensitive);
    if (!first)
        return std::nullopt;
    const PhraseIndexEntry& entry = gPhraseBook.index[*first];
    const std::optional<int> start = phrase_text_of(entry);
    if (!start)
        return std::nullopt;
    gPhraseHits.plain = !is_bracketed(entry);
    gPhraseHits.digitLetter = is_digit_letter(entry);
    if (is_group(entry))
        return Found{*first, *start};
    add_hits(entry, *start);
    for (std::size_t next = *first + 1; next < gPhraseBook.index.size() && gPhraseBook.index[next].hash == entry.hash;
         ++next) {
        if (!phrase_key_matches(gPhraseBook, next, key, caseSensitive))
            continue;
        if (const std::optional<int> more = phrase_text_of(gPhraseBook.index[next]))
            add_hits(gPhraseBook.index[next], *more);
    }
    return Found{*first, *start};
}

// The items of a group, split as alternatives are: at each comma that does not stand between two digits.
std::vector<std::wstring_view> group_items(int start) {
    const std::wstring_view text = enclosed_text(start);
    std::vector<std::wstring_view> items;
    int itemAt = 0;
    for (int at = 0; at <= length_of(text); ++at) {
        if (at == length_of(text) || separates(start + at)) {
            items.push_back(slice(text, itemAt, at));
            itemAt = at + 1;
        }
    }
    return items;
}

// The hint stays in a variable, and the key macro cf12, which the symbol table also runs after an insertion, shows
// it again. A variable's value is never scanned as macro text, so a "]" or a quote in an item cannot run.
void show_lasting_hint(std::wstring_view hint) {
    set_user_variable(L"@cfhint", std::wstring(hint));
    run_macro(L"[def cf12=[hint %@cfhint]]");
    run_macro(L"[cf12]");
}

// The items of a group are handed to macros as the variables @cf1 to @cf10, and shown as a plain hint: never as
// macro text, where a "]" or a quote in them would run.
int show_group_hint(const Found& group, int selector) {
    const std::wstring_view text = book_text();
    const std::size_t close = text.find(L')', gPhraseBook.index[group.entry].keyAt);
    const bool ownHint = text_at(static_cast<int>(close) + 1) == L'*';
    std::wstring hint;
    if (ownHint) {
        const std::size_t lineEnd = text.find(L'\n', close);
        const std::wstring_view next = lineEnd == text.npos ? std::wstring_view() : text.substr(lineEnd + 1);
        hint = slice(next.substr(0, next.find(L'\r')), 1);
    } else {
        hint = L"C-F";
    }
    std::vector<std::wstring_view> items = group_items(group.start);
    if (items.size() > kMostGroupItems)
        items.resize(kMostGroupItems);
    for (int number = 1; number <= static_cast<int>(items.size()); ++number) {
        if (length_of(hint) > kLongestGroupHint)
            break;
        const std::wstring_view item = items[number - 1];
        set_user_variable(concat(L"@cf", std::to_wstring(number)), std::wstring(item));
        if (!ownHint)
            hint += concat(std::to_wstring(number), L":", item, L" ");
    }
    show_lasting_hint(concat(hint, get_message_text(L"Phrase/GroupHint")));
    if (selector < 0 || selector >= static_cast<int>(items.size())) {
        set_string_result(L"NULL");
        return 0;
    }
    set_string_result(items[selector]);
    return 1;
}

// A key ending in a blank and a digit: the digit chooses an alternative, "0" the tenth. -1 without one.
int take_selector(std::wstring_view& key) {
    if (key.size() < 2 || !is_digit(key.back()) || key[key.size() - 2] != L' ')
        return -1;
    const int selector = key.back() == L'0' ? 9 : key.back() - L'1';
    key = trim_end(key.substr(0, key.size() - 1));
    return selector;
}

bool is_number_text(std::wstring_view text) {
    return !text.empty() && text != L"." &&
           std::ranges::all_of(text, [](wchar_t unit) { return is_digit(unit) || unit == L'.' || unit == L','; });
}

int not_found() {
    gInfoKey = L"Phrase/NotFound";
    return 0;
}

int spelled(const std::optional<std::wstring>& text) {
    set_string_result(text.value_or(L""));
    return 1;
}

int spell_key(std::wstring_view key, int selector) {
    const std::wstring_view rest = slice(key, 1);
    const wchar_t first = unit_at(key, 0);
    if (first == L'$' && is_number_text(rest))
        return spelled(spell_amount(rest));
    if (first == L'@' && is_number_text(rest))
        return spelled(number_to_chinese_digits(rest));
    if (first == L'`' && is_number_text(rest)) {
        const std::optional<std::wstring> words = number_to_chinese_words(rest);
        if (words && !words->empty() && !error_pending())
            return spelled(words);
    }
    if (is_digit(first)) {
        const PhraseSettings& settings = gPhraseSettings;
        const int dateStyle = selector >= 0 ? selector + 1 : settings.dateStyle;
        const int timeStyle = selector >= 0 ? selector + 1 : settings.timeStyle;
        if (const std::optional<std::wstring> date = spell_date_time(key, dateStyle, timeStyle))
            return spelled(date);
    }
    if (first == L'~')
        return spelled(to_full_width_text(rest));
    if (!is_number_text(key))
        return not_found();
    switch (static_cast<NumberStyle>(gPhraseSettings.numberStyle)) {
    case NumberStyle::Words: return spelled(number_to_chinese_words(key));
    case NumberStyle::Digits: return spelled(number_to_chinese_digits(key));
    case NumberStyle::Amount: return spelled(spell_amount(key));
    default: return not_found();
    }
}

} // namespace

std::wstring phrase_hit_text(int start, HitEnd end) {
    std::wstring hit;
    for (int at = start;; ++at) {
        const wchar_t unit = text_at(at);
        if (is_line_end(unit) || separates(at))
            return hit;
        if (unit == L'>') {
            const wchar_t next = text_at(at + 1);
            if (is_line_end(next) || (end == HitEnd::Direct && next == L' '))
                return hit;
            if (end == HitEnd::Listed && next == L' ') {
                const wchar_t after = text_at(skip(at + 1, L" "));
                if (after == L'(' || after == L'*' || is_line_end(after))
                    return hit;
            }
        }
        hit += unit;
    }
}

int lookup_phrase(std::wstring_view givenKey) {
    gString.clear();
    std::wstring_view trimmed = trim_blanks(givenKey);
    const int selector = take_selector(trimmed);
    const std::wstring key = contains(trimmed, L' ') ? concat(L"(", trimmed, L")") : std::wstring(trimmed);
    const std::optional<Found> found = collect_phrase_hits(key);
    if (!found)
        return spell_key(key, selector);
    const std::vector<int>& hits = gPhraseHits.starts;
    if (gPhraseHits.digitLetter && !hits.empty()) {
        const std::wstring_view rest = book_text().substr(hits.back());
        const std::size_t cr = rest.find(L'\r');
        if (cr != rest.npos && cr > 0) {
            std::wstring_view line = rest.substr(0, cr);
            if (line.ends_with(L'>'))
                line.remove_suffix(1);
            set_string_result(line);
            return 1;
        }
    }
    if (key.starts_with(L'*') && key.size() > 1 && is_group(gPhraseBook.index[found->entry]))
        return show_group_hint(*found, selector);
    if (hits.empty())
        return not_found();
    int chosen = selector;
    if (hits.size() == 1)
        chosen = 0;
    else if (chosen < 0 || chosen >= static_cast<int>(hits.size()))
        return static_cast<int>(hits.size());
    if (gPhraseHits.plain) {
        const std::wstring_view rest = book_text().substr(hits[chosen]);
        set_string_result(rest.substr(0, rest.find(L'\r')));
    } else {
        set_string_result(phrase_hit_text(hits[chosen]));
    }
    return 1;
}
