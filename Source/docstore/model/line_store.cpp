#include "docstore/model/line_store.h"

#include "StdLib/KmrMem.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "macro/services.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool gLongLineMet = false;
TabExpand gTabExpand = TabExpand::On;
std::optional<int> gLoadTabWidth;

namespace {

constexpr std::size_t kFirstBlockNodes = 1024;
constexpr std::size_t kLargestBlockNodes = 32768;

// A long text is cut between these indexes, which leaves room to type on the line.
constexpr std::size_t kEarliestCut = 1000;
constexpr std::size_t kLatestCut = kMaxLineUnits - 100;

std::vector<std::unique_ptr<TextLine[]>> gNodeBlocks;
std::span<TextLine> gUnusedNodes;
std::size_t gNextBlockNodes = kFirstBlockNodes;

// The free list, chained through `next`.
TextLine* gOldestFreeLine = nullptr;
TextLine* gNewestFreeLine = nullptr;

void add_node_block() {
    gNodeBlocks.push_back(std::make_unique<TextLine[]>(gNextBlockNodes));
    gUnusedNodes = {gNodeBlocks.back().get(), gNextBlockNodes};
    gNextBlockNodes = std::min(gNextBlockNodes * 2, kLargestBlockNodes);
}

void free_text(wchar_t* text) {
    if (text)
        pool_free(text);
}

// CR CR LF counts too: programs write it when they add a CR to a line that already has one.
std::wstring_view without_line_end(std::wstring_view text) {
    for (const wchar_t unit : {L'\n', L'\r', L'\r'})
        if (text.ends_with(unit))
            text.remove_suffix(1);
    return text;
}

bool tabs_are_expanded() {
    return gLoadTabWidth ? *gLoadTabWidth != 0 : gTabExpand != TabExpand::Off;
}

// Prefers the edge of a tag, a word or a field, as most such lines are markup or data.
std::size_t first_piece_units(std::wstring_view text) {
    if (text.size() <= kMaxLineUnits)
        return text.size();
    for (std::size_t index = kLatestCut; index >= kEarliestCut; --index) {
        const wchar_t unit = text[index];
        if (unit == L'<')
            return index;
        if (unit == L' ' || unit == L'>' || unit == L'=' || unit == L',')
            return index + 1;
    }
    return truncated(text.substr(0, kMaxLineUnits), kEarliestCut).size();
}

void fill_line(TextLine& line, std::wstring_view piece) {
    line.text = nullptr;
    if (!piece.empty()) {
        const std::size_t bytes = piece.size() * sizeof(wchar_t);
        line.text = static_cast<wchar_t*>(std::memcpy(pool_alloc_checked(bytes), piece.data(), bytes));
    }
    line.length = length_of(piece);
    line.indent = static_cast<std::uint16_t>(line_indent(piece));
}

TextLine& link_line_behind(Document& document, TextLine& line) {
    TextLine& added = *alloc_text_line();
    added.prev = &line;
    added.next = line.next;
    (line.next ? line.next->prev : document.lastLine) = &added;
    line.next = &added;
    return added;
}

int store_pieces(Document& document, TextLine& first, std::wstring_view text) {
    document.storedUnits += std::ssize(text) - first.length;
    int addedLines = 0;
    for (TextLine* line = &first;; line = &link_line_behind(document, *line), ++addedLines) {
        const std::size_t units = first_piece_units(text);
        fill_line(*line, text.substr(0, units));
        text.remove_prefix(units);
        if (text.empty())
            return addedLines;
        gLongLineMet = true;
    }
}

void set_tab_expand(const OptionValue& value) {
    if (starts_with_ignoring_case(value.text, L"SPACE"))
        gTabExpand = TabExpand::Space;
    else
        gTabExpand = value.word == Switch::Off ? TabExpand::Off : TabExpand::On;
}

constexpr OptionAction kStoreOptions[] = {{L"TABEXPAND", set_tab_expand}};
const Registration kOptionsRegistered(kStoreOptions);

} // namespace

void join_nodes(Document& document, TextLine* upper, TextLine* lower) {
    (upper ? upper->next : document.firstLine) = lower;
    (lower ? lower->prev : document.lastLine) = upper;
}

int line_indent(std::wstring_view text) {
    const int blanks = leading_blanks(text);
    return blanks == length_of(text) ? 0 : blanks;
}

std::wstring expand_tabs(std::wstring_view text) {
    const int givenWidth = gLoadTabWidth.value_or(0);
    const int tabWidth = givenWidth > 0 ? std::min(givenWidth, kMaxLineUnits) : kDefaultTabWidth;
    std::wstring expanded;
    for (std::size_t tab; (tab = text.find(L'\t')) != text.npos; text.remove_prefix(tab + 1)) {
        const std::wstring_view sinceLastStop = text.substr(0, tab);
        expanded += sinceLastStop;
        expanded.append(tabWidth - display_width(sinceLastStop) % tabWidth, L' ');
    }
    expanded += text;
    return expanded;
}

TextLine* alloc_text_line() {
    if (TextLine* line = gOldestFreeLine) {
        gOldestFreeLine = std::exchange(line->next, nullptr);
        return line;
    }
    if (gUnusedNodes.empty())
        add_node_block();
    TextLine* line = gUnusedNodes.data();
    gUnusedNodes = gUnusedNodes.subspan(1);
    return line;
}

void release_text_line(TextLine* line) {
    free_text(line->text);
    *line = {};
    (gOldestFreeLine ? gNewestFreeLine->next : gOldestFreeLine) = line;
    gNewestFreeLine = line;
}

int store_line_text(Document& document, TextLine& line, std::wstring_view text) {
    // The new text may be a view of the old one, which therefore goes last.
    wchar_t* const oldText = line.text;
    text = without_line_end(text);
    const bool expand = tabs_are_expanded() && contains(text, L'\t');
    const int addedLines =
        expand ? store_pieces(document, line, expand_tabs(text)) : store_pieces(document, line, text);
    free_text(oldText);
    return addedLines;
}

int stored_line_count(std::wstring_view text) {
    text = without_line_end(text);
    std::wstring expanded;
    if (tabs_are_expanded() && contains(text, L'\t'))
        text = expanded = expand_tabs(text);
    int count = 1;
    for (std::size_t units; (units = first_piece_units(text)) < text.size(); ++count)
        text.remove_prefix(units);
    return count;
}

int store_line_verbatim(Document& document, TextLine& line, std::wstring_view text) {
    return store_pieces(document, line, text);
}
