#include "edit/reflow/fill.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"

#include <algorithm>

namespace {

bool is_wide_at(std::wstring_view text, int index) {
    return index >= 0 && index < length_of(text) && next_grapheme(slice(text, index)).columns >= 2;
}

// Only the end of the text is looked at, which no grapheme is longer than, so that joining takes linear time.
bool last_is_wide(std::wstring_view text) {
    constexpr int kLongestGrapheme = 32;
    const std::wstring_view tail = slice(text, std::max(length_of(text) - kLongestGrapheme, 0));
    return is_wide_at(tail, grapheme_start(tail, length_of(tail) - 1));
}

// "exam-" at a line's end and "ple" at the next one's start are one word.
bool is_split_word(std::wstring_view joined, std::wstring_view next) {
    const int length = length_of(joined);
    return length >= 2 && joined[length - 1] == L'-' && is_ascii_letter(joined[length - 2]) && !next.empty() &&
           is_ascii_letter(next[0]);
}

// Graphemes from the start of the text that fit into `columns`, but at least one.
int units_fitting(std::wstring_view text, int columns) {
    int units = 0, width = 0;
    while (units < length_of(text)) {
        const Extent grapheme = next_grapheme(slice(text, units));
        if (units > 0 && width + grapheme.columns > columns)
            break;
        units += std::max(grapheme.units, 1);
        width += grapheme.columns;
    }
    return units;
}

class LineFiller {
public:
    LineFiller(std::span<const ReflowToken> tokens, const FillSettings& settings) : tokens_(tokens), s_(settings) {
        start_line(s_.firstIndent);
    }

    std::vector<std::wstring> run() {
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            place(i, tokens_[i]);
        finish_line(false);
        return std::move(lines_);
    }

private:
    std::span<const ReflowToken> tokens_;
    const FillSettings& s_;
    std::vector<std::wstring> lines_;
    std::wstring line_;
    int width_ = 0;
    int startColumn_ = 0;
    bool empty_ = true; // nothing but the indentation yet

    int room() const { return s_.rightMargin + 1 - width_; }

    void start_line(int indent) {
        line_.assign(std::max(indent, 0), L' ');
        width_ = startColumn_ = std::max(indent, 0);
        empty_ = true;
    }

    void append(std::wstring_view text) {
        line_ += text;
        width_ += display_width(text);
        empty_ = false;
    }

    void finish_line(bool full) {
        if (empty_)
            return;
        if (full && s_.choices.fill && !s_.choices.alignWide)
            justify_line(line_, s_.rightMargin,
                         lines_.empty() ? std::max(s_.firstIndent, s_.continuationIndent) : s_.continuationIndent);
        line_.resize(last_non_blank(line_) + 1);
        lines_.push_back(std::move(line_));
        start_line(s_.continuationIndent);
    }

    bool needs_blank(std::size_t i) const {
        if (empty_ || s_.choices.keepBlanks)
            return false;
        return token_needs_blank(tokens_, i, width_, startColumn_, s_.choices);
    }

    void place(std::size_t i, const ReflowToken& token) {
        std::wstring text = token.text;
        for (bool first = true; !text.empty(); first = false) {
            // The blanks that the K choice keeps after a token take room like its other units.
            const int width = display_width(text);
            const int blank = first && needs_blank(i) ? 1 : 0;
            if (blank + width <= room()) {
                append(blank ? concat(L" ", text) : text);
                return;
            }
            if (!empty_ && first && split_fits(token, blank))
                text = split(text, token.kind, blank);
            if (empty_)
                text = cut(text);
            if (!text.empty())
                finish_line(true);
            text = std::wstring(trim_start(text));
        }
    }

    bool split_fits(const ReflowToken& token, int blank) const {
        const bool splittable =
            token.kind == TokenClass::Word || token.kind == TokenClass::Number || token.kind == TokenClass::Other;
        return s_.choices.splitWords && splittable && room() - blank >= 2;
    }

    // Fills the line with the token's start; a Latin word's last column takes a hyphen.
    std::wstring split(std::wstring_view text, TokenClass kind, int blank) {
        if (blank)
            append(L" ");
        const bool hyphen = kind == TokenClass::Word;
        const int units = units_fitting(text, room() - (hyphen ? 1 : 0));
        append(slice(text, 0, units));
        if (hyphen)
            append(L"-");
        return std::wstring(slice(text, units));
    }

    // A token wider than a whole line goes into as many lines as it takes.
    std::wstring cut(std::wstring_view text) {
        const int units = units_fitting(text, room());
        append(slice(text, 0, units));
        return std::wstring(slice(text, units));
    }
};

} // namespace

std::wstring join_paragraph_lines(std::span<const std::wstring_view> lines) {
    std::wstring joined;
    for (const std::wstring_view line : lines) {
        const std::wstring_view text = trim_start(line);
        if (trim_end(text).empty())
            continue;
        if (is_split_word(joined, text))
            joined.pop_back();
        else if (blank_joins_lines(joined, text))
            joined += L' ';
        joined += text;
    }
    return joined;
}

bool blank_joins_lines(std::wstring_view joined, std::wstring_view next) {
    return !joined.empty() && joined.back() != L' ' && (!last_is_wide(joined) || !is_wide_at(next, 0));
}

std::vector<std::wstring> fill_paragraph(std::span<const ReflowToken> tokens, const FillSettings& settings) {
    return LineFiller(tokens, settings).run();
}

std::vector<std::wstring> reflow_text(std::span<const std::wstring_view> lines, const FillSettings& settings,
                                      std::span<const std::wstring> protectedWords) {
    // Blanks at the paragraph's end would only push its last word onto a line of its own.
    const std::wstring joined(trim_end(join_paragraph_lines(lines)));
    return fill_paragraph(reflow_tokens(joined, settings.choices, protectedWords), settings);
}
