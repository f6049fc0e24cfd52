#include "edit/reflow/tokens.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kOpenings = L"([<";
constexpr std::wstring_view kClosings = L")]>";
constexpr std::wstring_view kSentencePunctuation = L".,!:;";

bool is_wide_grapheme(std::wstring_view text, int index) {
    return text[index] > 0x7F && next_grapheme(slice(text, index)).columns >= 2;
}

// Walks the text grapheme by grapheme, keeping the flags of the token being built.
class Tokenizer {
public:
    Tokenizer(std::wstring_view text, const ReflowChoices& choices, std::span<const std::wstring> protectedWords)
        : text_(text), choices_(choices), protected_(protectedWords) {}

    std::vector<ReflowToken> run() {
        std::vector<ReflowToken> tokens;
        while (position_ < length_of(text_)) {
            std::wstring token = next();
            if (token.empty())
                continue;
            const int width = display_width(token);
            const TokenClass kind = token_class(token);
            tokens.push_back({std::move(token), width, kind, blankBefore_});
        }
        return tokens;
    }

private:
    std::wstring_view text_;
    const ReflowChoices& choices_;
    std::span<const std::wstring> protected_;
    int position_ = 0;
    bool blankBefore_ = false;

    wchar_t unit(int offset = 0) const { return unit_at(text_, position_ + offset); }

    void take(std::wstring& token, int units) {
        if (token.empty())
            blankBefore_ = unit(-1) == L' ';
        token += slice(text_, position_, position_ + units);
        position_ += units;
    }

    // With K, the blanks after a piece that ends a token stay with it.
    bool trails_blanks() const { return choices_.keepBlanks && unit() == L' '; }

    std::wstring next() {
        std::wstring token;
        bool inWord = false, inNumber = false, trailing = false;
        while (position_ < length_of(text_)) {
            const wchar_t u = unit();
            const bool atStart = token.empty();
            if (trailing && u != L' ')
                break;
            if (const std::wstring* word = protected_word_here()) {
                take(token, length_of(*word));
                break;
            }
            if (is_wide_grapheme(text_, position_)) {
                if (!atStart)
                    break;
                take(token, next_grapheme(slice(text_, position_)).units);
                if (!trails_blanks())
                    break;
                trailing = true;
                continue;
            }
            if (u == L' ') {
                if (atStart) {
                    ++position_;
                } else if (!choices_.keepBlanks) {
                    ++position_;
                    break;
                } else {
                    take(token, 1);
                    trailing = true;
                }
                continue;
            }
            if (contains(kOpenings, u) || contains(kClosings, u)) {
                take(token, 1);
                if (!trails_blanks())
                    break;
                trailing = true;
                continue;
            }
            if (is_ascii_letter(u)) {
                inWord = !inNumber;
                inNumber = false;
            } else if (is_digit(u)) {
                inNumber = !inWord;
                inWord = false;
            }
            if ((u == L'\'' && !atStart && !inWord) || (u == L'-' && inNumber))
                break;
            if (contains(kSentencePunctuation, u) && !atStart && !inNumber)
                break;
            take(token, std::max(1, next_grapheme(slice(text_, position_)).units));
        }
        return token;
    }

    const std::wstring* protected_word_here() const {
        for (const std::wstring& word : protected_)
            if (!word.empty() && slice(text_, position_).starts_with(word))
                return &word;
        return nullptr;
    }
};

bool all_of_after_first(std::wstring_view text, auto first, auto rest) {
    if (text.empty() || !first(text[0]))
        return false;
    return std::all_of(text.begin() + 1, text.end(), rest);
}

struct Gap {
    int index;
    int priority;
};

struct GapRow {
    std::wstring_view text;
    int priority;
};

// Rows that begin with a wide character are never matched; they stand here for the order of the priorities.
constexpr GapRow kGapRows[] = {
    {L",", 200}, {L":", 199}, {L"?", 198}, {L"!", 197}, {L")", 196}, {L"。", 100}, {L"；", 99}, {L"，", 98},
    {L"：", 97}, {L"︰", 96}, {L"？", 95}, {L"！", 94}, {L"、", 93}, {L". ", 50},  {L"; ", 49},
};
constexpr std::size_t kMostGaps = 49;

std::vector<Gap> find_gaps(std::wstring_view line, int start, int end) {
    std::vector<Gap> gaps;
    int run = 0;
    for (int index = start; index <= end && gaps.size() < kMostGaps; ++index) {
        const wchar_t u = line[index];
        if (u == L' ') {
            if (run > 0)
                gaps.push_back({index + 1, run});
            run = 0;
            continue;
        }
        ++run;
        for (const GapRow& row : kGapRows) {
            if (row.text[0] > 0x7F || !slice(line, index).starts_with(row.text))
                continue;
            if (row.text == L"," && is_digit(unit_at(line, index - 1)) && is_digit(unit_at(line, index + 1)))
                continue;
            int after = index + length_of(row.text);
            if (after - 1 > end)
                return gaps;
            if (unit_at(line, after) == L' ')
                ++after;
            if (after <= end)
                gaps.push_back({after, row.priority});
            break;
        }
    }
    return gaps;
}

} // namespace

TokenClass token_class(std::wstring_view text) {
    if (text.empty())
        return TokenClass::Other;
    const wchar_t first = text[0];
    if (first > 0x7F && next_grapheme(text).columns >= 2)
        return TokenClass::Wide;
    const auto letterOrBlank = [](wchar_t u) { return is_ascii_letter(u) || u == L' '; };
    if (all_of_after_first(text, letterOrBlank,
                           [&](wchar_t u) { return letterOrBlank(u) || u == L'\'' || u == L'-' || u == L'_'; }))
        return TokenClass::Word;
    const auto alnumOrBlank = [](wchar_t u) { return is_ascii_letter(u) || is_digit(u) || u == L' '; };
    if (all_of_after_first(text, alnumOrBlank,
                           [&](wchar_t u) { return alnumOrBlank(u) || contains(std::wstring_view(L".,'-_"), u); }))
        return TokenClass::Number;
    if (contains(std::wstring_view(L",.;:?!"), first))
        return TokenClass::Punctuation;
    if (contains(kOpenings, first))
        return TokenClass::Opening;
    if (contains(kClosings, first))
        return TokenClass::Closing;
    return TokenClass::Other;
}

std::vector<ReflowToken> reflow_tokens(std::wstring_view text, const ReflowChoices& choices,
                                       std::span<const std::wstring> protectedWords) {
    return Tokenizer(text, choices, protectedWords).run();
}

bool token_needs_blank(std::span<const ReflowToken> tokens, std::size_t i, int lineWidth, int parityColumn,
                       const ReflowChoices& choices) {
    if (i == 0 || i >= tokens.size())
        return false;
    const ReflowToken& token = tokens[i];
    const ReflowToken& previous = tokens[i - 1];
    const TokenClass c = token.kind, p = previous.kind;
    // The rules below never give an opening bracket, a quote or a sign a blank; one that stood there stays.
    if (token.blankBefore && (c == TokenClass::Opening || c == TokenClass::Other) && p != TokenClass::Wide)
        return true;
    const wchar_t f = token.text[0], pf = previous.text[0];
    const auto between_latin_and_wide = [&] {
        return choices.latinBlank && c == TokenClass::Wide && f != L'）' &&
               (p == TokenClass::Word || p == TokenClass::Number);
    };
    if (c == TokenClass::Wide) {
        if (choices.alignWide)
            return ((lineWidth ^ parityColumn) & 1) != 0;
        return !is_closing_punctuation(f) && between_latin_and_wide();
    }
    if (c == TokenClass::Word || c == TokenClass::Number) {
        if (p == TokenClass::Opening || is_closing_punctuation(pf) || pf == L'（')
            return between_latin_and_wide();
        return choices.latinBlank || p != TokenClass::Wide;
    }
    return between_latin_and_wide();
}

bool justify_line(std::wstring& line, int lastColumn, int start) {
    const int end = last_non_blank(line);
    const int toAdd = lastColumn + 1 - display_width(slice(line, 0, end + 1));
    if (end < 0 || toAdd < 1)
        return false;
    line.resize(end + 1);
    std::vector<Gap> gaps = find_gaps(line, std::max(start, 0), end);
    if (gaps.empty())
        return true;
    std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.priority > b.priority; });
    for (int k = 0; k < toAdd; ++k) {
        const int at = gaps[k % gaps.size()].index;
        line.insert(line.begin() + at, L' ');
        for (Gap& gap : gaps)
            if (gap.index > at)
                ++gap.index;
    }
    return true;
}
