#include "aids/phrases/phrase_file.h"

#include "StdLib/text.h"

#include <algorithm>

namespace {

constexpr bool is_blank(wchar_t unit) {
    return unit == L' ' || unit == L'\t';
}

// Whether a line, from its first character that is not a blank, holds no key at all.
bool holds_no_key(std::wstring_view line) {
    return line.starts_with(L"; ") || line.starts_with(L";; ") || line.starts_with(L"------") ||
           starts_with_ignoring_case(line, L"#include");
}

void index_line(std::wstring_view text, int lineAt, int lineEnd, std::vector<PhraseIndexEntry>& index) {
    const std::wstring_view line = slice(text, lineAt, lineEnd);
    if (line.empty() || holds_no_key(line))
        return;
    const auto add = [&](int keyAt) { index.push_back({keyAt, phrase_key_hash(text.substr(keyAt))}); };
    if (line.starts_with(L"(") || line.starts_with(L"*(")) {
        for (int at = lineAt; at < lineEnd; ++at)
            if (text[at] == L'(')
                add(at);
    } else if (line[0] == L'*' || (line[0] & 0x80) == 0) {
        add(lineAt);
    }
}

// The key that a text begins with, as hashed and compared: without a leading "(", and up to the ")" that closes it,
// or else up to a blank. Whether it ends at the line's end rather than there is told apart.
struct KeyView {
    std::wstring_view key;
    bool endsAtLine = false;
};

KeyView key_of(std::wstring_view text) {
    const bool bracketed = text.starts_with(L"(");
    if (bracketed)
        text.remove_prefix(1);
    const std::size_t end = text.find_first_of(bracketed ? L")\r\n" : L" \r\n");
    const std::wstring_view key = text.substr(0, end);
    return {key, end == text.npos || text[end] != (bracketed ? L')' : L' ')};
}

// A searched text ends its key at its end, a blank or ")".
std::wstring_view searched_key(std::wstring_view text) {
    if (text.starts_with(L"("))
        text.remove_prefix(1);
    return text;
}

} // namespace

PhraseBook read_phrase_files(std::wstring_view path, const ListFileResolver& resolve) {
    ListText list = read_list_files(path, resolve, IncludedText::AfterFile);
    return {std::move(list.text), {}, std::move(list.watched)};
}

void index_phrase_keys(PhraseBook& book) {
    const std::wstring_view text = book.text;
    const int end = length_of(text);
    book.index.clear();
    int lineAt = 0;
    while (lineAt < end && text[lineAt] == L' ')
        ++lineAt;
    while (lineAt < end) {
        const std::size_t cr = text.find(L'\r', lineAt);
        const int lineEnd = cr == text.npos ? end : std::min(end, static_cast<int>(cr));
        index_line(text, lineAt, lineEnd, book.index);
        lineAt = lineEnd + 1;
        if (lineAt < end && text[lineAt] == L'\n')
            ++lineAt;
        while (lineAt < end && is_blank(text[lineAt]))
            ++lineAt;
    }
    std::ranges::sort(book.index, [](const PhraseIndexEntry& a, const PhraseIndexEntry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.keyAt < b.keyAt;
    });
}

std::uint32_t phrase_key_hash(std::wstring_view key) {
    const std::wstring_view k = key_of(key).key;
    const int n = length_of(k);
    if (n == 0)
        return 0;
    const auto u = [&](int j) { return static_cast<std::uint16_t>(to_upper(k[j])); };
    std::uint16_t sum = 0;
    if (n >= 7) {
        sum = static_cast<std::uint16_t>(u(0) + (u(2) << 1) + (u(4) << 2) + (u(6) << 3));
    } else {
        for (int j = 0; j < std::min(n, 3); ++j)
            sum = static_cast<std::uint16_t>(sum + (u(j) << j));
        if (n >= 4)
            sum = static_cast<std::uint16_t>(sum + (u(n - 1) << 3));
    }
    return static_cast<std::uint16_t>(u(0) * sum);
}

std::optional<std::wstring_view> phrase_key_text(const PhraseBook& book, const PhraseIndexEntry& entry) {
    const KeyView view = key_of(std::wstring_view(book.text).substr(entry.keyAt));
    if (view.endsAtLine || length_of(view.key) > kLongestPhraseKey)
        return std::nullopt;
    return view.key;
}

bool phrase_key_matches(const PhraseBook& book, std::size_t entry, std::wstring_view text, bool caseSensitive) {
    const std::optional<std::wstring_view> key = phrase_key_text(book, book.index[entry]);
    const std::wstring_view searched = searched_key(text);
    if (!key || key->empty() || key->size() > searched.size())
        return false;
    const std::wstring_view head = searched.substr(0, key->size());
    if (caseSensitive ? head != *key : !equals_ignoring_case(head, *key))
        return false;
    const wchar_t after = unit_at(searched, length_of(*key));
    return after == L'\0' || after == L' ' || after == L')';
}

std::optional<std::size_t> find_phrase_key(const PhraseBook& book, std::wstring_view text, bool caseSensitive) {
    const std::uint32_t hash = phrase_key_hash(text);
    const auto first = std::ranges::lower_bound(book.index, hash, {}, &PhraseIndexEntry::hash);
    for (auto entry = first; entry != book.index.end() && entry->hash == hash; ++entry) {
        const auto at = static_cast<std::size_t>(entry - book.index.begin());
        if (phrase_key_matches(book, at, text, caseSensitive))
            return at;
    }
    return std::nullopt;
}
