// `sort`: the lines of the mark or of the whole document, or the data rows of a drawn table. Lines keep their nodes
// and only their texts change places, so marks and everything outside the range stay where they are.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/blocks/marked_text.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/sort/sort_order.h"
#include "edit/undo/undo.h"
#include "macro/interpreter/command.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// What `sort /U` compares of a block at most.
constexpr int kMaxUniqueKeyUnits = 4095;

struct SortOptions {
    SortOrder order;
    bool asTable = false;
    bool undoable = false;
    bool unique = false;
};

// False for a word that is no option.
bool read_option(std::wstring_view word, SortOptions& options) {
    const std::wstring option = to_upper(word.substr(0, 2));
    if (option == L"/A")
        options.order.descending = false;
    else if (option == L"/D")
        options.order.descending = true;
    else if (option == L"/E")
        options.order.exactCase = true;
    else if (option == L"/I")
        options.order.exactCase = false;
    else if (option == L"/T")
        options.asTable = true;
    else if (option == L"/N")
        options.order.numeric = true;
    else if (option == L"/B")
        options.undoable = true;
    else if (option == L"/U")
        options.unique = true;
    else
        return false;
    return true;
}

// Key specifications after "/P" leave the order as it is, so none of the words is read.
SortOptions read_options(const CommandArgs& args) {
    SortOptions options;
    if (to_upper(args.rest()).find(L"/P") != std::wstring::npos)
        return options;
    for (int n = 1; n <= args.argument_count(); ++n) {
        if (!read_option(args.token(n), options)) {
            fail_syntax(L"[sort /A/D/E/T/N]");
            break;
        }
    }
    return options;
}

// The lines to sort, and which of their columns. A line mark and a whole document compare whole lines.
struct SortRange {
    LineNo firstLineNo = 0;
    LineNo count = 0;
    bool byColumns = false;
    int firstColumn = 0;
    int lastColumn = 0;
};

std::optional<SortRange> range_to_sort(Document& document) {
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(&document) && is_directory_listing(document)) {
        // The entries, as the listing orders them: the folder itself ("." or, under DIRTOP, "\") and ".." stay on top.
        const ListingLayout& layout = listing_layout(document);
        LineNo firstLineNo = layout.firstEntryLineNo;
        for (; firstLineNo < document.totalLines; ++firstLineNo) {
            const std::wstring name = entry_name_field(line_text(document, firstLineNo), layout);
            if (name != L"." && name != L".." && name != L"\\")
                break;
        }
        return SortRange{firstLineNo, std::max<LineNo>(document.totalLines - firstLineNo, 0)};
    }
    if (!mark.is_in(&document))
        return SortRange{0, document.totalLines};
    if (mark.type == MarkType::Character)
        return std::nullopt;
    const LineNo lastLineNo = std::min(mark.lastLineNo, last_line_no(document));
    return SortRange{mark.firstLineNo, std::max<LineNo>(lastLineNo - mark.firstLineNo + 1, 0),
                     mark.type == MarkType::Block, mark.firstColumn, mark.lastColumn};
}

bool holds_box_char(std::wstring_view line, std::initializer_list<BoxPosition> positions) {
    return std::ranges::any_of(positions, [&](BoxPosition position) { return find_box_char(line, position) >= 0; });
}

// A table begins with its top rule or a row, and ends with a row or a rule.
bool is_drawn_table(Document& document, const SortRange& range) {
    const LineNo lastLineNo = range.firstLineNo + range.count - 1;
    return !is_directory_listing(document) &&
           holds_box_char(line_text(document, range.firstLineNo),
                          {BoxPosition::TopLeft, BoxPosition::Horizontal, BoxPosition::Vertical}) &&
           holds_box_char(line_text(document, lastLineNo),
                          {BoxPosition::Horizontal, BoxPosition::Vertical, BoxPosition::LeftTee});
}

// A row holds text, and no box glyph but the vertical lines between its cells; rules keep their places.
bool is_table_row_line(std::wstring_view line) {
    bool holdsText = false;
    for (const wchar_t unit : line) {
        if (const auto glyph = classify_box_char(unit)) {
            if (glyph->position != BoxPosition::Vertical)
                return false;
        } else if (unit != L' ' && unit != L'\u3000') {
            holdsText = true;
        }
    }
    return holdsText;
}

// Views of the lines, which last as long as the document is not changed. Columns are taken in each line by itself.
std::vector<std::wstring_view> sort_keys(Document& document, const SortRange& range) {
    std::vector<std::wstring_view> keys = line_texts(document, range.firstLineNo, range.count);
    if (range.byColumns)
        for (std::wstring_view& key : keys) {
            const Span span = span_of_columns(key, range.firstColumn, range.lastColumn);
            key = slice(key, span.first, span.end);
        }
    return keys;
}

// Shows how far a sort has come, each time the whole percentage changes.
class SortProgress {
public:
    explicit SortProgress(LineNo lines) {
        // A merge sort makes about this many comparisons.
        expected_ = static_cast<double>(lines) * std::log2(static_cast<double>(std::max<LineNo>(lines, 2)));
    }

    void count_one() {
        const int percent = static_cast<int>(std::min(100.0, ++compares_ * 100.0 / expected_));
        if (percent != shown_) {
            shown_ = percent;
            show_status_text(formatted(L"Sorting %d%c", percent, L'%'));
        }
    }

private:
    double expected_ = 1;
    double compares_ = 0;
    int shown_ = -1;
};

std::vector<LineNo> sorted_lines(std::span<const std::wstring_view> keys, SortOrder order, SortProgress& progress) {
    std::vector<LineNo> lines(keys.size());
    std::iota(lines.begin(), lines.end(), 0);
    std::ranges::stable_sort(lines, [&](LineNo a, LineNo b) {
        progress.count_one();
        return compare_sort_keys(keys[a], keys[b], order) < 0;
    });
    return lines;
}

// Only the rows move, among the places that rows held.
std::vector<LineNo> sorted_table_rows(std::span<const std::wstring_view> keys, std::span<const std::wstring_view> lines,
                                      bool descending, SortProgress& progress) {
    std::vector<LineNo> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<LineNo> rows;
    for (const LineNo offset : order)
        if (is_table_row_line(lines[offset]))
            rows.push_back(offset);
    std::vector<LineNo> sortedRows = rows;
    std::ranges::stable_sort(sortedRows, [&](LineNo a, LineNo b) {
        progress.count_one();
        return compare_table_keys(keys[a], keys[b], descending) < 0;
    });
    for (std::size_t k = 0; k < rows.size(); ++k)
        order[rows[k]] = sortedRows[k];
    return order;
}

bool keys_equal(std::wstring_view a, std::wstring_view b, bool exactCase) {
    return exactCase ? a == b : equals_ignoring_case(a, b);
}

// Each line equal to the one kept before it goes.
void remove_duplicate_lines(Document& document, const SortRange& range, bool exactCase) {
    std::vector<std::wstring_view> keys = sort_keys(document, range);
    if (range.byColumns)
        for (std::wstring_view& key : keys)
            key = truncated(key, kMaxUniqueKeyUnits);
    struct Run {
        LineNo firstOffset;
        LineNo count;
    };
    std::vector<Run> duplicates;
    std::size_t kept = 0;
    for (std::size_t offset = 1; offset < keys.size(); ++offset) {
        if (!keys_equal(keys[offset], keys[kept], exactCase)) {
            kept = offset;
            continue;
        }
        const auto lineOffset = static_cast<LineNo>(offset);
        if (!duplicates.empty() && duplicates.back().firstOffset + duplicates.back().count == lineOffset)
            ++duplicates.back().count;
        else
            duplicates.push_back({lineOffset, 1});
    }
    for (auto run = duplicates.rbegin(); run != duplicates.rend(); ++run)
        delete_lines(document, range.firstLineNo + run->firstOffset, run->count);
    clamp_marks(document);
}

// False when there was nothing to sort.
bool sort_lines(const SortOptions& options) {
    Document& document = *gCurrentDocument;
    const std::optional<SortRange> range = range_to_sort(document);
    if (!range || range->count == 0)
        return false;
    // Without /B the sort is not taken back, and older steps would no longer find their lines.
    const ScopedValue recording(gUndoEnabled, gUndoEnabled && options.undoable);
    const std::vector<std::wstring_view> keys = sort_keys(document, *range);
    SortProgress progress(range->count);
    std::vector<LineNo> order;
    if (options.asTable || is_drawn_table(document, *range)) {
        const std::vector<std::wstring_view> lines =
            range->byColumns ? sort_keys(document, {range->firstLineNo, range->count}) : keys;
        order = sorted_table_rows(keys, lines, options.order.descending, progress);
    } else {
        SortOrder lineOrder = options.order;
        lineOrder.numberDecidesTies = !range->byColumns;
        order = sorted_lines(keys, lineOrder, progress);
    }
    reorder_lines(document, range->firstLineNo, order);
    if (options.unique)
        remove_duplicate_lines(document, *range, options.order.exactCase);
    cursor_to_line(range->firstLineNo);
    return true;
}

void cmd_sort(const CommandArgs& args) {
    if (gScreenReflow) {
        gErrorKey = L"Sort/ScreenReflow";
        return;
    }
    const SortOptions options = read_options(args);
    show_status_text(get_message_text(L"String/Waiting"));
    const SavedCursor cursor = save_cursor();
    // A sort counts as a change, and succeeds, also when there was nothing to sort, as under a character mark.
    sort_lines(options);
    mark_modified(*gCurrentDocument);
    restore_cursor(cursor);
    gInfoKey = L"Sort/SortOK";
}

constexpr CommandEntry kSortCommands[] = {{L"sort", cmd_sort, kChangesDocument}};
const Registration kCommandsRegistered(kSortCommands);

} // namespace
