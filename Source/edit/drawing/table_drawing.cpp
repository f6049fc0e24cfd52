// Drawing a whole table at the cursor, and making one of its rows higher or one of its columns wider.
#include "edit/drawing/table_drawing.h"
#include "StdLib/KmrUtil.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_lines.h"
#include "edit/drawing/box_pen.h"
#include "edit/forms/table_layout.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/expression.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::wstring_view kBoxUsage = L"[box X Y M N (R)]";
constexpr std::wstring_view kBoxListUsage = L"[box]";

// Where the table's lines go: display columns and line numbers, each rising.
struct TableLines {
    std::vector<int> columns;
    std::vector<LineNo> rows;
    bool overlay = false; // drawn over the text that is there, without inserting lines
};

// A column line keeps the parity of the first, so that every cell lies on whole glyphs.
void keep_column_parity(std::vector<int>& columns) {
    for (int& column : columns)
        if ((column - columns.front()) % 2 != 0)
            ++column;
}

bool starts_with_letter(std::wstring_view word, wchar_t letter) {
    return !word.empty() && to_upper(word.front()) == letter;
}

// A decimal number; columns lie within a line, but lines may be anywhere.
std::optional<int> parse_count(std::wstring_view word, bool forColumns) {
    const ParsedNumber number = parse_number(word);
    const bool digitsOnly = !word.empty() && std::ranges::all_of(word, [](wchar_t unit) { return is_digit(unit); });
    const auto limit = static_cast<std::uint32_t>(forColumns ? kMaxLineUnits : std::numeric_limits<int>::max());
    if (!digitsOnly || !number.valid || number.value > limit)
        return std::nullopt;
    return static_cast<int>(number.value);
}

// X cells across and Y down, each M columns wide and N lines high inside, from the cursor.
std::optional<TableLines> lines_of_sizes(const CommandArgs& args) {
    std::array<int, 4> sizes{};
    for (int n = 0; n < 4; ++n) {
        const std::optional<int> size = eval_number(args.token(n + 1));
        if (!size || *size < 1 || *size > kMaxLineUnits)
            return std::nullopt;
        sizes[n] = *size;
    }
    const auto [across, down, width, height] = sizes;
    const Document& document = *gCurrentDocument;
    TableLines lines{.overlay = starts_with_letter(args.token(5), L'R')};
    for (int k = 0; k <= across; ++k)
        lines.columns.push_back(document.column + k * (width + kBoxGlyphColumns));
    for (int k = 0; k <= down; ++k)
        lines.rows.push_back(document.currentLineNo + LineNo{k} * (height + 1));
    return lines;
}

// "C 1 11 21 R 1 4" gives positions counted from 1, "C+ 0 10 10" distances from the cursor and then from the line
// before. A last "R" of its own asks for the overlay.
std::optional<TableLines> lines_of_lists(std::wstring_view text) {
    constexpr int kMaxListWords = 41;
    std::vector<std::wstring_view> words;
    for (const std::wstring_view word : split(text, L' '))
        if (!word.empty() && length_of(word) <= kMaxArgumentUnits && static_cast<int>(words.size()) < kMaxListWords)
            words.push_back(word);
    TableLines lines;
    std::vector<LineNo> columns;
    bool forColumns = true;
    bool relative = false;
    LineNo previous = 0;
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::wstring_view word = words[at];
        if (starts_with_letter(word, L'C') || starts_with_letter(word, L'R')) {
            if (at > 0 && at + 1 == words.size() && word.size() == 1 && starts_with_letter(word, L'R')) {
                lines.overlay = true;
                break;
            }
            forColumns = starts_with_letter(word, L'C');
            relative = unit_at(word, 1) == L'+';
            if (word.size() > (relative ? 2 : 1))
                return std::nullopt;
            previous = forColumns ? gCurrentDocument->column : gCurrentDocument->currentLineNo;
            continue;
        }
        if (at == 0)
            return std::nullopt;
        const std::optional<int> number = parse_count(word, forColumns);
        if (!number || (!relative && *number < 1))
            return std::nullopt;
        std::vector<LineNo>& list = forColumns ? columns : lines.rows;
        const LineNo place = relative ? previous + *number : *number - 1;
        if (!relative && !list.empty() && place <= list.back())
            return std::nullopt;
        list.push_back(place);
        previous = place;
    }
    if (columns.size() < 2 || lines.rows.size() < 2 || columns.back() > kMaxLineUnits)
        return std::nullopt;
    lines.columns.assign(columns.begin(), columns.end());
    return lines;
}

// Past the end of the document, lines are added to reach the table; the table's own lines are inserted, unless it
// is laid over lines that are there.
void make_room(const TableLines& lines) {
    Document& document = *gCurrentDocument;
    const LineNo firstRow = lines.rows.front();
    const LineNo lastRow = lines.rows.back();
    if (lines.overlay && lastRow <= document.totalLines) {
        if (lastRow == document.totalLines)
            append_line(document, L"");
        return;
    }
    while (document.totalLines < firstRow)
        append_line(document, L"");
    const LineNo count = lastRow - firstRow + 1;
    for (LineNo added = 0; added < count; ++added)
        insert_line_at(document, firstRow, L"");
    shift_marks_for_insertion(document, firstRow, count);
}

void draw_table(const TableLines& lines) {
    const DrawingFrame frame(DrawingFrame::Afterwards::KeepReplacing);
    const SavedCursor saved = save_cursor();
    make_room(lines);
    for (const LineNo row : lines.rows) {
        cursor_to_cell(row, lines.columns.front());
        draw_horizontal_run(lines.columns.back());
        redo_cell();
    }
    for (const int column : lines.columns) {
        cursor_to_cell(lines.rows.front(), column);
        draw_vertical_run(lines.rows.back());
        redo_cell();
    }
    restore_cursor(saved);
    cursor_to_cell(lines.rows.front(), lines.columns.front());
}

void cmd_box(const CommandArgs& args) {
    if (args.argument_count() == 0)
        return fail_syntax(kBoxUsage);
    const bool bySizes = args.argument_count() >= 4 && !starts_with_letter(args.token(1), L'C') &&
                         !starts_with_letter(args.token(1), L'R');
    std::optional<TableLines> lines = bySizes ? lines_of_sizes(args) : lines_of_lists(args.rest());
    if (!lines)
        return fail_syntax(kBoxListUsage);
    keep_column_parity(lines->columns);
    if (lines->columns.back() > kMaxLineUnits - kBoxGlyphColumns) {
        gErrorKey = L"Edit/LineTooLong";
        return;
    }
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    draw_table(*lines);
}

// Lines that part one row of cells from the next, or close the table.
bool is_row_separator(std::wstring_view line) {
    constexpr BoxPosition kSeparators[] = {BoxPosition::BottomLeft, BoxPosition::BottomTee, BoxPosition::BottomRight,
                                           BoxPosition::LeftTee,    BoxPosition::Cross,     BoxPosition::RightTee};
    return std::ranges::any_of(kSeparators, [&](BoxPosition position) { return find_box_char(line, position) >= 0; });
}

// Further right than any line reaches.
constexpr int kBeyondAnyLine = 4 * kMaxLineUnits;

// A table's own lines: the columns of its borders, so that a table beside it on the same lines is no part of it.
struct OwnColumns {
    int first = 0;
    int last = kBeyondAnyLine;
    std::wstring_view of(std::wstring_view line) const {
        const int start = std::min(index_at_column(line, first), length_of(line));
        return slice(line, start, std::max(start, std::min(index_at_column(line, last + 1), length_of(line))));
    }
};

// The line that closes the cursor's row: below the cell that holds the cursor, or else the first line from the
// cursor's down with a line across the table.
std::optional<LineNo> next_row_separator(Document& document, LineNo fromLineNo, int column) {
    OwnColumns own;
    if (const std::optional<PlacedTable> table = table_at_place(document, fromLineNo, column)) {
        for (const FormField& cell : table->layout.cells)
            if (cell.holds(column, fromLineNo))
                return cell.bottom_line + 1;
        const TableBounds bounds = table_bounds(table->layout);
        own = {bounds.leftColumn, bounds.rightColumn + 1};
    }
    for (LineNo lineNo = fromLineNo; lineNo <= last_line_no(document); ++lineNo)
        if (is_row_separator(own.of(line_text(document, lineNo))))
            return lineNo;
    return std::nullopt;
}

// Continues every line that runs down into the new line.
void join_through_line(Document& document, LineNo lineNo) {
    const std::wstring above(line_text(document, lineNo - 1));
    int column = 0;
    for (int index = 0; index < length_of(above);) {
        const Extent character = next_grapheme(slice(above, index));
        const std::optional<BoxGlyph> glyph = classify_box_char(above[index], BoxSets::WithDotsAndBlocks);
        if (glyph && arms_of(glyph->position).down) {
            cursor_to_cell(lineNo, column);
            redo_cell();
        }
        column += character.columns;
        index += std::max(character.units, 1);
    }
}

// The first line of the table that holds the line, which has a box joint.
LineNo top_of_table_lines(Document& document, LineNo lineNo) {
    while (lineNo > 0 && line_has_box_joint(line_text(document, lineNo - 1)))
        --lineNo;
    return lineNo;
}

// Whether the line closes the table at the column: from the first box glyph at or right of the column, its bottom
// line runs on to a bottom-right corner. A corner of a table beside it, shorter or taller, ends nothing.
bool is_table_bottom(std::wstring_view line, int column) {
    bool onTheLine = false;
    for (int index = index_at_column(line, column); index < length_of(line);) {
        if (const std::optional<BoxGlyph> glyph = classify_box_char(line[index])) {
            if (glyph->position == BoxPosition::BottomRight)
                return true;
            if (!arms_of(glyph->position).right)
                return false;
            onTheLine = true;
        } else if (onTheLine) {
            return false;
        }
        index += std::max(next_grapheme(slice(line, index)).units, 1);
    }
    return false;
}

// Widens the cell of one table line that lies at or right of the column, up to the last one of the table; a line
// without a box glyph there stays. A glyph with a line to its left has that line made longer; before any other,
// blanks go in, so that at the table's left border the whole table moves right.
std::optional<std::wstring> widened_line(std::wstring_view line, int column, int lastColumn) {
    const int end = std::min(index_at_column(line, lastColumn + 1), length_of(line));
    for (int index = index_at_column(line, column); index < end;) {
        if (const std::optional<BoxGlyph> glyph = classify_box_char(line[index])) {
            const bool inCell = !arms_of(glyph->position).left;
            const std::wstring_view added =
                inCell ? std::wstring_view(L"  ") : std::wstring_view(&gBoxCharSets[glyph->set][0], 1);
            return concat(slice(line, 0, index), added, slice(line, index));
        }
        index += std::max(next_grapheme(slice(line, index)).units, 1);
    }
    return std::nullopt;
}

// On a line of the tables around it but not of its own, what stands right of the table moves right with its right
// border. A table beside goes whole, by where its left border stands.
std::optional<std::wstring> shifted_beside(std::wstring_view line, LineNo lineNo, const PlacedTable& table) {
    const int after = table_bounds(table.layout).rightColumn + kBoxGlyphColumns;
    for (const TableBounds& other : table.layout.besides)
        if (lineNo >= other.topLineNo && lineNo <= other.bottomLineNo && other.leftColumn < after &&
            other.rightColumn >= after)
            return std::nullopt; // one that stands partly under it stays as it is
    const int index = index_at_column(line, after);
    if (trim_end(slice(line, std::min(index, length_of(line)))).empty())
        return std::nullopt;
    return concat(slice(line, 0, index), L"  ", slice(line, index));
}

// Each line is worked out before any is changed, so that a line that would grow too long changes none. Only the
// cursor's table widens; beside it, what stands right of it moves along on every line of the tables around it.
std::optional<std::vector<std::pair<LineNo, std::wstring>>> widened_table(Document& document, int column) {
    std::vector<std::pair<LineNo, std::wstring>> widened;
    const LineNo cursorLineNo = document.currentLineNo;
    std::optional<PlacedTable> table = table_at_place(document, cursorLineNo, column);
    if (!table) {
        // Left of a table on its line, the first table to the right is the one.
        const std::wstring_view line = line_text(document, cursorLineNo);
        for (int index = index_at_column(line, column); index < length_of(line) && !table;
             index += std::max(next_grapheme(slice(line, index)).units, 1))
            if (is_box_char(line[static_cast<std::size_t>(index)]))
                table = table_at_place(document, cursorLineNo, column_of_index(line, index).columns);
    }
    const auto keep = [&](LineNo lineNo, std::optional<std::wstring> wider) {
        if (!wider)
            return true;
        if (length_of(*wider) > kMaxLineUnits)
            return false;
        widened.emplace_back(lineNo, std::move(*wider));
        return true;
    };
    if (table) {
        const TableBounds bounds = table_bounds(table->layout);
        for (LineNo lineNo = table->run.topLineNo; lineNo <= table->run.bottomLineNo; ++lineNo) {
            const std::wstring_view line = line_text(document, lineNo);
            const bool own = lineNo >= bounds.topLineNo && lineNo <= bounds.bottomLineNo;
            if (!keep(lineNo,
                      own ? widened_line(line, column, bounds.rightColumn + 1) : shifted_beside(line, lineNo, *table)))
                return std::nullopt;
        }
        return widened;
    }
    for (LineNo lineNo = top_of_table_lines(document, cursorLineNo); lineNo <= last_line_no(document); ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        const bool last = line.empty() || (lineNo >= cursorLineNo && is_table_bottom(line, column));
        if (!keep(lineNo, widened_line(line, column, kBeyondAnyLine)))
            return std::nullopt;
        if (last)
            break;
    }
    return widened;
}

} // namespace

void enlarge_vgrid() {
    Document& document = *gCurrentDocument;
    if (!line_has_box_joint(gLineBuf))
        return;
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    const DrawingFrame frame(DrawingFrame::Afterwards::RestoreTypingMode, DrawingFrame::Form::Leave);
    const std::optional<LineNo> separatorNo = next_row_separator(document, document.currentLineNo, document.column);
    if (!separatorNo || *separatorNo == 0)
        return;
    const SavedCursor saved = save_cursor();
    insert_line_at(document, *separatorNo, L"");
    shift_marks_for_insertion(document, *separatorNo, 1);
    join_through_line(document, *separatorNo);
    restore_cursor(saved);
}

void enlarge_hgrid() {
    Document& document = *gCurrentDocument;
    if (!line_has_box_joint(gLineBuf))
        return;
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    const DrawingFrame frame(DrawingFrame::Afterwards::RestoreTypingMode, DrawingFrame::Form::Leave);
    const std::optional<std::vector<std::pair<LineNo, std::wstring>>> widened =
        widened_table(document, document.column);
    if (!widened) {
        gErrorKey = L"Edit/LineTooLong";
        return;
    }
    const SavedCursor saved = save_cursor();
    for (const auto& [lineNo, text] : *widened)
        replace_line_at(document, lineNo, text);
    restore_cursor(saved);
}

namespace {

constexpr CommandEntry kTableDrawingCommands[] = {
    {L"box", cmd_box, kChangesDocument},
    {L"enlarge vgrid", enlarge_vgrid, kChangesDocument},
    {L"enlarge hgrid", enlarge_hgrid, kChangesDocument},
};
const Registration kCommandsRegistered(kTableDrawingCommands);

} // namespace
