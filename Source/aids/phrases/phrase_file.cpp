#include "aids/phrases/phrase_file.h"

#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"

#include <algorithm>

namespace {

constexpr wchar_t kEndOfText = L'\x1A';

class PhraseReader {
public:
    explicit PhraseReader(const PhraseFileResolver& resolve) : resolve_(resolve) {}

    void read(const std::wstring& path) {
        if (std::ranges::any_of(reading_, [&](const std::wstring& open) { return equals_ignoring_case(open, path); }))
            return;
        const std::optional<std::vector<std::wstring>> lines = read_text_lines(path);
        watch(path, lines.has_value());
        if (!lines)
            return;
        for (const std::wstring& line : *lines) {
            book_.text += line;
            book_.text += L"\r\n";
        }
        reading_.push_back(path);
        for (const std::wstring& line : *lines)
            if (const std::optional<std::wstring_view> name = included_name(line))
                read(resolve_(*name));
        reading_.pop_back();
    }

    PhraseBook take() { return std::move(book_); }

private:
    static std::optional<std::wstring_view> included_name(std::wstring_view line) {
        line = trim_start(line, L" \t");
        if (!line.starts_with(L"#include"))
            return std::nullopt;
        const std::size_t open = line.find(L'<');
        const std::size_t close = open == line.npos ? line.npos : line.find(L'>', open + 1);
        if (close == line.npos)
            return std::nullopt;
        return trim_blanks(line.substr(open + 1, close - open - 1));
    }

    void watch(const std::wstring& path, bool exists) {
        if (book_.watched.size() >= kWatchedPhraseFiles)
            return;
        WatchedFile file{path, std::nullopt};
        if (exists) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
                file.written = data.ftLastWriteTime;
        }
        book_.watched.push_back(std::move(file));
    }

    const PhraseFileResolver& resolve_;
    PhraseBook book_;
    std::vector<std::wstring> reading_;
};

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

PhraseBook read_phrase_files(std::wstring_view path, const PhraseFileResolver& resolve) {
    PhraseReader reader(resolve);
    reader.read(std::wstring(path));
    return reader.take();
}

void index_phrase_keys(PhraseBook& book) {
    const std::wstring_view text = book.text;
    const int end = length_of(text.substr(0, text.find(kEndOfText)));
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

bool phrase_files_changed(const std::vector<WatchedFile>& watched) {
    for (const WatchedFile& file : watched) {
        // Opened alone for writing, so that a file still being written is left until it is done.
        const KernelHandle handle(
            null_if_invalid(CreateFileW(file.path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
        FILETIME written;
        if (!handle || !GetFileTime(handle.get(), nullptr, nullptr, &written))
            continue;
        if (!file.written || CompareFileTime(&*file.written, &written) < 0)
            return true;
    }
    return false;
}
