#include "edit/forms/table_layout.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "edit/drawing/box_chars.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/reflow_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Which way the lines go from a glyph: up, down, left, right.
using Arms = std::array<bool, 4>;

constexpr std::array<Arms, 11> kArmsOfPosition = {{
    {false, false, true, true}, // horizontal
    {true, false, false, true}, // bottom left
    {true, false, true, true},  // bottom tee
    {true, false, true, false}, // bottom right
    {true, true, false, true},  // left tee
    {true, true, true, true},   // cross
    {true, true, true, false},  // right tee
    {false, true, false, true}, // top left
    {false, true, true, true},  // top tee
    {false, true, true, false}, // top right
    {true, true, false, false}, // vertical
}};

bool across_is_double(int set) {
    return set == 1 || set == 2 || set == 5;
}

bool down_is_double(int set) {
    return set == 1 || set == 3 || set == 5;
}

// The set of lines that runs across and down in these styles; rounded corners stay rounded.
int set_of_lines(bool acrossDouble, bool downDouble, int borderSet) {
    const int set = acrossDouble ? (downDouble ? 1 : 2) : (downDouble ? 3 : 0);
    if ((set == 0 && borderSet == 4) || (set == 1 && borderSet == 5))
        return borderSet;
    return set;
}

// A glyph on the border takes the border's style the way it runs along the border, and the inner lines' the other.
int set_of_place(const TableStyle& style, bool onBorderAcross, bool onBorderDown) {
    if (style.borderSet >= kDottedSet)
        return style.borderSet;
    const bool acrossDouble = onBorderAcross ? across_is_double(style.borderSet) : style.innerAcrossDouble;
    const bool downDouble = onBorderDown ? down_is_double(style.borderSet) : style.innerDownDouble;
    return set_of_lines(acrossDouble, downDouble, style.borderSet);
}

std::wstring glyph_of(const Arms& arms, int boxSet) {
    const auto position = std::ranges::find(kArmsOfPosition, arms);
    if (position != kArmsOfPosition.end())
        return std::wstring(1, gBoxCharSets[boxSet][static_cast<std::size_t>(position - kArmsOfPosition.begin())]);
    if (arms[0] || arms[1])
        return std::wstring(1, gBoxCharSets[boxSet][static_cast<int>(BoxPosition::Vertical)]);
    if (arms[2] || arms[3])
        return std::wstring(1, gBoxCharSets[boxSet][static_cast<int>(BoxPosition::Horizontal)]);
    return L"  ";
}

using Bounds = TableBounds;

Bounds bounds_of(std::span<const FormField> cells) {
    Bounds bounds{cells[0].top_line - 1, cells[0].bottom_line + 1, cells[0].left_column - kBoxGlyphColumns,
                  cells[0].right_column + 1};
    for (const FormField& cell : cells) {
        bounds.topLineNo = std::min(bounds.topLineNo, cell.top_line - 1);
        bounds.bottomLineNo = std::max(bounds.bottomLineNo, cell.bottom_line + 1);
        bounds.leftColumn = std::min(bounds.leftColumn, cell.left_column - kBoxGlyphColumns);
        bounds.rightColumn = std::max(bounds.rightColumn, cell.right_column + 1);
    }
    return bounds;
}

bool is_blank(std::wstring_view line) {
    return trim_end(line, L" \u3000").empty();
}

// The lines up to the last that is not blank.
std::size_t text_height(std::span<const std::wstring> lines) {
    std::size_t height = lines.size();
    while (height > 0 && is_blank(lines[height - 1]))
        --height;
    return height;
}

void drop_blank_tail(std::vector<std::wstring>& lines) {
    lines.resize(text_height(lines));
}

// A cell gets lines at its bottom; the cells beside it grow with it, and those below move down.
void grow_cells(std::vector<FormField>& cells, const LinesInserted& lines) {
    for (FormField& cell : cells) {
        if (cell.top_line > lines.afterLineNo) {
            cell.top_line += lines.count;
            cell.bottom_line += lines.count;
        } else if (cell.bottom_line >= lines.afterLineNo) {
            cell.bottom_line += lines.count;
        }
    }
}

void grow_cell(TableLayout& table, std::size_t index, LineNo extra) {
    const LinesInserted lines{table.cells[index].bottom_line, extra};
    grow_cells(table.cells, lines);
    table.inserted.push_back(lines);
}

bool intersects(const FormField& a, const FormField& b) {
    return a.top_line <= b.bottom_line && b.top_line <= a.bottom_line && a.left_column <= b.right_column &&
           b.left_column <= a.right_column;
}

void sort_cells(TableLayout& table) {
    std::vector<std::size_t> order(table.cells.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return std::tie(table.cells[a].top_line, table.cells[a].left_column) <
               std::tie(table.cells[b].top_line, table.cells[b].left_column);
    });
    TableLayout sorted{.style = table.style, .inserted = std::move(table.inserted)};
    for (const std::size_t k : order) {
        sorted.cells.push_back(table.cells[k]);
        sorted.texts.push_back(std::move(table.texts[k]));
    }
    table = std::move(sorted);
}

// The stretch of a border, from one end to the other, that passes a place.
struct Stretch {
    LineNo first = 0;
    LineNo last = -1;
    bool holds(LineNo at) const { return at >= first && at <= last; }
};

Stretch stretch_through(std::vector<Stretch> pieces, LineNo at) {
    std::ranges::sort(pieces, {}, &Stretch::first);
    Stretch run;
    for (const Stretch& piece : pieces) {
        if (run.last < run.first || piece.first > run.last) {
            if (run.holds(at))
                return run;
            run = piece;
        } else {
            run.last = std::max(run.last, piece.last);
        }
    }
    return run.holds(at) ? run : Stretch{};
}

// Texts of cells whose width changed are wrapped again; a cell whose text no longer fits and that may not grow
// refuses the change.
bool settle_texts(TableLayout& table, const std::vector<FormField>& before) {
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        const FormField& cell = table.cells[k];
        if (cell.width() < kBoxGlyphColumns || cell.width() % kBoxGlyphColumns != 0 || cell.height() < 1)
            return false;
        if (cell.width() != before[k].width())
            table.texts[k] = wrap_cell_text(table.texts[k], cell.width(), WordSplit::Always);
        else if (static_cast<LineNo>(text_height(table.texts[k])) > cell.height())
            return false;
    }
    make_room_for_texts(table);
    return true;
}

// The border's style from its top-left corner, the inner lines' from the first of their glyphs inside the border.
TableStyle style_of(Document& document, const Bounds& bounds) {
    const std::wstring_view top = line_text(document, bounds.topLineNo);
    TableStyle style;
    if (const auto corner = classify_box_char(unit_at(top, index_at_column(top, bounds.leftColumn))))
        style.borderSet = corner->set;
    std::optional<bool> acrossDouble, downDouble;
    for (LineNo lineNo = bounds.topLineNo + 1; lineNo < bounds.bottomLineNo && !(acrossDouble && downDouble);
         ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        for (int column = bounds.leftColumn + kBoxGlyphColumns; column < bounds.rightColumn;
             column += kBoxGlyphColumns) {
            const auto glyph = classify_box_char(unit_at(line, index_at_column(line, column)));
            if (!glyph || glyph->set >= kDottedSet)
                continue;
            if (!acrossDouble && arms_of(glyph->position).left)
                acrossDouble = across_is_double(glyph->set);
            if (!downDouble && arms_of(glyph->position).up)
                downDouble = down_is_double(glyph->set);
        }
    }
    style.innerAcrossDouble = acrossDouble.value_or(across_is_double(style.borderSet));
    style.innerDownDouble = downDouble.value_or(down_is_double(style.borderSet));
    return style;
}

// A line as display columns, so that what stands beside a table can be moved and the table drawn over its places.
struct Place {
    std::wstring text = L" "; // the grapheme that begins here; empty on the second column of a wide one
    int start = 0;            // the column where that grapheme begins, in the line it came from
    bool beside = false;      // it stood outside the table
    bool blank() const { return text == L" " || text == L"\u3000"; }
};

std::vector<Place> places_of(std::wstring_view line) {
    std::vector<Place> places;
    for (int index = 0; index < length_of(line);) {
        const Extent grapheme = next_grapheme(slice(line, index));
        const std::wstring text(slice(line, index, index + std::max(grapheme.units, 1)));
        index += std::max(grapheme.units, 1);
        if (grapheme.columns == 0 && !places.empty()) {
            const auto first =
                std::ranges::find_if(places.rbegin(), places.rend(), [](const Place& p) { return !p.text.empty(); });
            first->text += text;
            continue;
        }
        const int start = static_cast<int>(places.size());
        places.push_back({.text = text, .start = start});
        for (int more = 1; more < grapheme.columns; ++more)
            places.push_back({.text = L"", .start = start});
    }
    return places;
}

std::wstring line_of(const std::vector<Place>& places) {
    std::size_t end = places.size();
    while (end > 0 && places[end - 1].blank() && !places[end - 1].beside)
        --end;
    std::wstring line;
    for (std::size_t k = 0; k < end; ++k)
        line += places[k].text;
    return line;
}

// Which columns of a line the table's cells and their borders take, as from-to pairs.
std::vector<std::pair<int, int>> table_columns(std::span<const FormField> cells, LineNo lineNo) {
    std::vector<std::pair<int, int>> columns;
    for (const FormField& cell : cells)
        if (lineNo >= cell.top_line - 1 && lineNo <= cell.bottom_line + 1)
            columns.emplace_back(cell.left_column - kBoxGlyphColumns, cell.right_column + kBoxGlyphColumns);
    return columns;
}

bool in_columns(const std::vector<std::pair<int, int>>& columns, int column) {
    return std::ranges::any_of(columns,
                               [column](const auto& span) { return column >= span.first && column <= span.second; });
}

// A cell with its borders: the places its table draws for it.
FormField framed(const FormField& cell) {
    return {.top_line = cell.top_line - 1,
            .bottom_line = cell.bottom_line + 1,
            .left_column = cell.left_column - kBoxGlyphColumns,
            .right_column = cell.right_column + kBoxGlyphColumns};
}

// Cells that share a border make one table. Tables whose borders only stand next to each other, or further apart,
// are two, even with no line or column between them.
std::vector<std::vector<FormField>> tables_of(const std::vector<FormField>& cells) {
    std::vector<std::size_t> tableOf(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k)
        tableOf[k] = k;
    const auto root = [&](std::size_t k) {
        while (tableOf[k] != k)
            k = tableOf[k] = tableOf[tableOf[k]];
        return k;
    };
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = a + 1; b < cells.size(); ++b)
            if (intersects(framed(cells[a]), framed(cells[b])))
                tableOf[root(b)] = root(a);
    std::vector<std::vector<FormField>> tables;
    std::vector<std::size_t> roots;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const auto found = std::ranges::find(roots, root(k));
        if (found == roots.end()) {
            roots.push_back(root(k));
            tables.push_back({cells[k]});
        } else {
            tables[static_cast<std::size_t>(found - roots.begin())].push_back(cells[k]);
        }
    }
    return tables;
}

// A table beside takes lines put in across it, or moves down below them.
void run_through(Bounds& other, const LinesInserted& lines) {
    if (other.topLineNo > lines.afterLineNo) {
        other.topLineNo += lines.count;
        other.bottomLineNo += lines.count;
    } else if (other.bottomLineNo > lines.afterLineNo) {
        other.bottomLineNo += lines.count;
    }
}

// What begins right of the moved line goes with it; a table beside goes whole, by where its left border stands.
bool moves_with(std::span<const Bounds> besides, LineNo lineNo, int column, ColumnShift shift) {
    for (const Bounds& other : besides)
        if (lineNo >= other.topLineNo && lineNo <= other.bottomLineNo && column >= other.leftColumn &&
            column <= other.rightColumn + 1)
            return other.leftColumn > shift.afterColumn;
    return column > shift.afterColumn;
}

// The glyph that begins at a display column, when one does.
std::optional<BoxGlyph> glyph_at(std::wstring_view line, int column) {
    const int index = index_at_column(line, column);
    if (index >= length_of(line) || column_of_index(line, index).columns != column)
        return std::nullopt;
    return classify_box_char(line[static_cast<std::size_t>(index)]);
}

bool blank_at(std::wstring_view line, int column) {
    const int index = index_at_column(line, column);
    return index >= length_of(line) || line[static_cast<std::size_t>(index)] == L' ';
}

// A line put in across a table beside carries on each of its lines that ran down across that place. `own` are the
// columns of the changed table on each line, which it drew itself.
void run_lines_through(std::vector<std::wstring>& lines, const std::vector<bool>& added,
                       const std::vector<std::vector<std::pair<int, int>>>& own) {
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (!added[k])
            continue;
        std::size_t below = k + 1;
        while (below < lines.size() && added[below])
            ++below;
        if (below == lines.size())
            continue;
        const std::wstring above = lines[k - 1];
        for (int index = 0, column = 0; index < length_of(above);) {
            const Extent grapheme = next_grapheme(slice(above, index));
            const std::optional<BoxGlyph> top = classify_box_char(above[static_cast<std::size_t>(index)]);
            const int here = std::exchange(column, column + grapheme.columns);
            index += std::max(grapheme.units, 1);
            if (!top || !arms_of(top->position).down || in_columns(own[k], here))
                continue;
            const std::optional<BoxGlyph> bottom = glyph_at(lines[below], here);
            if (!bottom || !arms_of(bottom->position).up || !blank_at(lines[k], here) || !blank_at(lines[k], here + 1))
                continue;
            const wchar_t vertical = gBoxCharSets[top->set][static_cast<std::size_t>(BoxPosition::Vertical)];
            std::wstring& line = lines[k];
            if (const int width = display_width(line); width < here)
                line.append(static_cast<std::size_t>(here - width), L' ');
            replace_column_range(line, index_at_column(line, here), std::wstring(1, vertical));
        }
    }
}

} // namespace

std::optional<std::vector<std::wstring>> redrawn_table_lines(std::span<const std::wstring> lines, LineNo firstLineNo,
                                                             const TableLayout& before, const TableLayout& after,
                                                             ColumnShift shift) {
    const Bounds newBounds = bounds_of(after.cells);
    // The old lines, with the new ones put in where the change put them.
    std::vector<std::wstring> work(lines.begin(), lines.end());
    std::vector<bool> added(work.size(), false);
    std::vector<FormField> oldCells = before.cells;
    std::vector<Bounds> besides = before.besides;
    for (const LinesInserted& inserted : after.inserted) {
        const auto at = std::clamp<LineNo>(inserted.afterLineNo - firstLineNo + 1, 0, std::ssize(work));
        const auto count = static_cast<std::size_t>(inserted.count);
        work.insert(work.begin() + at, count, std::wstring());
        added.insert(added.begin() + at, count, true);
        grow_cells(oldCells, inserted);
        for (Bounds& other : besides)
            run_through(other, inserted);
    }
    // A table that grew where no line was put in grows at its end.
    if (const LineNo needed = newBounds.bottomLineNo - firstLineNo + 1; needed > std::ssize(work)) {
        work.resize(static_cast<std::size_t>(needed));
        added.resize(static_cast<std::size_t>(needed), true);
    }
    const std::vector<std::wstring> drawn = draw_table(after);
    std::vector<std::wstring> result;
    std::vector<std::vector<std::pair<int, int>>> ownColumns;
    for (LineNo k = 0; k < std::ssize(work); ++k) {
        const LineNo lineNo = firstLineNo + k;
        const std::vector<std::pair<int, int>> oldColumns = table_columns(oldCells, lineNo);
        ownColumns.push_back(table_columns(after.cells, lineNo));
        const std::vector<std::pair<int, int>>& newColumns = ownColumns.back();
        if (oldColumns.empty() && newColumns.empty() && shift.columns == 0) {
            result.push_back(work[static_cast<std::size_t>(k)]);
            continue;
        }
        std::vector<Place> placed;
        const auto room_up_to = [&placed](int column) {
            if (std::ssize(placed) <= column)
                placed.resize(static_cast<std::size_t>(column) + 1);
        };
        const std::vector<Place> old = places_of(work[static_cast<std::size_t>(k)]);
        for (int column = 0; column < std::ssize(old); ++column) {
            const Place& place = old[static_cast<std::size_t>(column)];
            if (in_columns(oldColumns, place.start))
                continue; // the old table's, drawn anew below
            const int to = column + (moves_with(besides, lineNo, place.start, shift) ? shift.columns : 0);
            if (to < 0)
                return std::nullopt;
            room_up_to(to);
            Place& there = placed[static_cast<std::size_t>(to)];
            if (there.beside && !there.blank() && !place.blank())
                return std::nullopt;
            if (!there.beside || !place.blank()) {
                there = place;
                there.beside = true;
            }
        }
        if (lineNo >= newBounds.topLineNo && lineNo <= newBounds.bottomLineNo) {
            const std::vector<Place> row = places_of(drawn[static_cast<std::size_t>(lineNo - newBounds.topLineNo)]);
            for (const auto& [first, last] : newColumns)
                for (int column = first; column <= last; ++column) {
                    room_up_to(column);
                    Place& there = placed[static_cast<std::size_t>(column)];
                    if (there.beside && !there.blank())
                        return std::nullopt; // the table would cover text beside it
                    const int drawnColumn = column - newBounds.leftColumn;
                    there = drawnColumn < std::ssize(row) ? row[static_cast<std::size_t>(drawnColumn)] : Place{};
                    there.beside = false;
                }
        }
        result.push_back(line_of(placed));
    }
    run_lines_through(result, added, ownColumns);
    return result;
}

TableBounds table_bounds(const TableLayout& table) {
    return bounds_of(table.cells);
}

std::optional<LineNo> table_top(Document& document, LineNo lineNo) {
    if (!line_has_box_joint(line_text(document, lineNo)))
        return std::nullopt;
    while (lineNo > 0 && line_has_box_joint(line_text(document, lineNo - 1)))
        --lineNo;
    return lineNo;
}

std::optional<TableRun> table_run(Document& document, LineNo lineNo) {
    const std::optional<LineNo> top = table_top(document, lineNo);
    if (!top)
        return std::nullopt;
    LineNo bottom = *top;
    while (bottom < last_line_no(document) && line_is_table_line(line_text(document, bottom + 1)))
        ++bottom;
    return TableRun{*top, bottom};
}

std::optional<TableLayout> read_table_layout(Document& document, LineNo topLineNo, const FormField& area) {
    TableLayout table;
    for (std::vector<FormField>& cells : tables_of(scan_table_cells(document, topLineNo))) {
        const bool ours = table.cells.empty() && std::ranges::any_of(cells, [&](const FormField& cell) {
                              return intersects(framed(cell), area);
                          });
        if (ours)
            table.cells = std::move(cells);
        else
            table.besides.push_back(bounds_of(cells));
    }
    if (table.cells.empty())
        return std::nullopt;
    for (const FormField& cell : table.cells) {
        if (cell.width() % kBoxGlyphColumns != 0)
            return std::nullopt;
        table.texts.push_back(field_lines(document, cell));
    }
    table.style = style_of(document, bounds_of(table.cells));
    return table;
}

std::optional<PlacedTable> table_at_place(Document& document, const FormField& area) {
    const std::optional<TableRun> run = table_run(document, area.top_line);
    if (!run)
        return std::nullopt;
    std::optional<TableLayout> layout = read_table_layout(document, run->topLineNo, area);
    if (!layout)
        return std::nullopt;
    return PlacedTable{*run, std::move(*layout)};
}

std::optional<PlacedTable> table_at_place(Document& document, LineNo lineNo, int column) {
    return table_at_place(
        document, FormField{.top_line = lineNo, .bottom_line = lineNo, .left_column = column, .right_column = column});
}

std::vector<std::wstring> draw_table(const TableLayout& table) {
    const Bounds bounds = bounds_of(table.cells);
    const auto rows = static_cast<std::size_t>(bounds.bottomLineNo - bounds.topLineNo + 1);
    const auto places = static_cast<std::size_t>((bounds.rightColumn - bounds.leftColumn) / kBoxGlyphColumns + 1);
    std::vector<std::vector<Arms>> arms(rows, std::vector<Arms>(places));
    const auto place = [&](int column) {
        return static_cast<std::size_t>((column - bounds.leftColumn) / kBoxGlyphColumns);
    };
    const auto row = [&](LineNo lineNo) { return static_cast<std::size_t>(lineNo - bounds.topLineNo); };
    for (const FormField& cell : table.cells) {
        const std::size_t top = row(cell.top_line - 1), bottom = row(cell.bottom_line + 1);
        const std::size_t left = place(cell.left_column - kBoxGlyphColumns), right = place(cell.right_column + 1);
        for (std::size_t y = top; y <= bottom; ++y)
            for (const std::size_t x : {left, right}) {
                arms[y][x][0] = arms[y][x][0] || y > top;
                arms[y][x][1] = arms[y][x][1] || y < bottom;
            }
        for (std::size_t x = left; x <= right; ++x)
            for (const std::size_t y : {top, bottom}) {
                arms[y][x][2] = arms[y][x][2] || x > left;
                arms[y][x][3] = arms[y][x][3] || x < right;
            }
    }
    std::vector<std::wstring> lines(rows);
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < places; ++x)
            lines[y] +=
                glyph_of(arms[y][x], set_of_place(table.style, y == 0 || y + 1 == rows, x == 0 || x + 1 == places));
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        const FormField& cell = table.cells[k];
        for (LineNo n = 0; n < cell.height() && n < std::ssize(table.texts[k]); ++n) {
            std::wstring& line = lines[row(cell.top_line + n)];
            const std::wstring text(
                truncated(table.texts[k][static_cast<std::size_t>(n)],
                          index_of_column(table.texts[k][static_cast<std::size_t>(n)], cell.width()).units));
            replace_column_range(line, index_at_column(line, cell.left_column - bounds.leftColumn), text);
        }
    }
    return lines;
}

std::vector<std::wstring> wrap_cell_text(std::span<const std::wstring> lines, int width, WordSplit split) {
    ReflowChoices choices = gReflowChoices;
    if (split == WordSplit::Always)
        choices.splitWords = true;
    choices.fill = false;
    const FillSettings settings{.rightMargin = std::max(width - 1, 0), .choices = choices};
    std::vector<std::wstring> wrapped;
    std::vector<std::wstring_view> paragraph;
    const auto flush = [&] {
        if (!paragraph.empty())
            std::ranges::move(reflow_text(paragraph, settings), std::back_inserter(wrapped));
        paragraph.clear();
    };
    for (const std::wstring& line : lines) {
        if (is_blank(line)) {
            flush();
            wrapped.emplace_back();
        } else {
            paragraph.push_back(trim_blanks(line, L" \u3000"));
        }
    }
    flush();
    drop_blank_tail(wrapped);
    return wrapped;
}

void make_room_for_texts(TableLayout& table) {
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        const LineNo extra = static_cast<LineNo>(text_height(table.texts[k])) - table.cells[k].height();
        if (extra > 0)
            grow_cell(table, k, extra);
    }
}

bool merge_cells(TableLayout& table, const FormField& area) {
    std::vector<std::size_t> merged;
    for (std::size_t k = 0; k < table.cells.size(); ++k)
        if (intersects(table.cells[k], area))
            merged.push_back(k);
    if (merged.size() < 2)
        return false;
    FormField whole = table.cells[merged.front()];
    for (const std::size_t k : merged) {
        whole.top_line = std::min(whole.top_line, table.cells[k].top_line);
        whole.left_column = std::min(whole.left_column, table.cells[k].left_column);
        whole.bottom_line = std::max(whole.bottom_line, table.cells[k].bottom_line);
        whole.right_column = std::max(whole.right_column, table.cells[k].right_column);
    }
    // Cells that do not make a rectangle are left as they are.
    for (std::size_t k = 0; k < table.cells.size(); ++k)
        if (intersects(table.cells[k], whole) && std::ranges::find(merged, k) == merged.end())
            return false;
    bool rewrap = false;
    std::vector<std::wstring> text;
    for (const std::size_t k : merged) {
        std::vector<std::wstring> lines = table.texts[k];
        drop_blank_tail(lines);
        const auto first = std::ranges::find_if(lines, [](const std::wstring& line) { return !is_blank(line); });
        text.insert(text.end(), first, lines.end());
        text.emplace_back();
        rewrap = rewrap || table.cells[k].right_column != whole.right_column;
    }
    if (rewrap)
        text = wrap_cell_text(text, whole.width(), WordSplit::AsChosen);
    drop_blank_tail(text);
    TableLayout result{.style = table.style, .inserted = table.inserted};
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        if (k == merged.front()) {
            result.cells.push_back(whole);
            result.texts.push_back(text);
        } else if (std::ranges::find(merged, k) == merged.end()) {
            result.cells.push_back(table.cells[k]);
            result.texts.push_back(table.texts[k]);
        }
    }
    make_room_for_texts(result);
    sort_cells(result);
    table = std::move(result);
    return true;
}

bool split_cell_across(TableLayout& table, int index) {
    const FormField cell = table.cells[static_cast<std::size_t>(index)];
    const int half = cell.width() / 2;
    const int leftMargin = half % 2 == 1 ? half : half - 1; // so that the line falls on a whole cell of two columns
    FormField left = cell, right = cell;
    left.right_column = cell.left_column + leftMargin;
    right.left_column = left.right_column + 1 + kBoxGlyphColumns;
    if (right.width() < kBoxGlyphColumns || left.width() < kBoxGlyphColumns)
        return false;
    std::vector<std::wstring> text =
        wrap_cell_text(table.texts[static_cast<std::size_t>(index)], left.width(), WordSplit::AsChosen);
    table.cells[static_cast<std::size_t>(index)] = left;
    table.texts[static_cast<std::size_t>(index)] = std::move(text);
    table.cells.insert(table.cells.begin() + index + 1, right);
    table.texts.insert(table.texts.begin() + index + 1, std::vector<std::wstring>{});
    make_room_for_texts(table);
    sort_cells(table);
    return true;
}

bool split_cell_down(TableLayout& table, int index) {
    const auto k = static_cast<std::size_t>(index);
    LineNo blankTail = table.cells[k].height() - static_cast<LineNo>(text_height(table.texts[k]));
    while (blankTail < 2 || table.cells[k].height() < 3) {
        grow_cell(table, k, 1);
        ++blankTail;
    }
    const FormField cell = table.cells[k];
    const LineNo half = cell.height() / 2;
    const LineNo splitLineNo = blankTail <= half ? cell.bottom_line - blankTail + 1 : cell.top_line + half;
    FormField upper = cell, lower = cell;
    upper.bottom_line = splitLineNo - 1;
    lower.top_line = splitLineNo + 1;
    std::vector<std::wstring> text = table.texts[k];
    drop_blank_tail(text);
    table.cells[k] = upper;
    table.texts[k] = std::move(text);
    table.cells.push_back(lower);
    table.texts.emplace_back();
    sort_cells(table);
    return true;
}

bool move_vertical_line(TableLayout& table, int borderColumn, LineNo lineNo, int columns, LineMove move) {
    if (columns == 0 || columns % kBoxGlyphColumns != 0 || borderColumn <= bounds_of(table.cells).leftColumn)
        return false;
    std::vector<Stretch> pieces;
    for (const FormField& cell : table.cells)
        if (cell.left_column - kBoxGlyphColumns == borderColumn || cell.right_column + 1 == borderColumn)
            pieces.push_back({cell.top_line - 1, cell.bottom_line + 1});
    const Stretch line = stretch_through(pieces, lineNo);
    if (line.last < line.first)
        return false;
    const std::vector<FormField> before = table.cells;
    for (FormField& cell : table.cells) {
        const bool onLine = line.holds(cell.top_line) && line.holds(cell.bottom_line);
        const int left = cell.left_column - kBoxGlyphColumns, right = cell.right_column + 1;
        const bool startsThere = onLine && left == borderColumn;
        if (move == LineMove::WithTheRest && (left > borderColumn || startsThere)) {
            cell.left_column += columns;
            cell.right_column += columns;
        } else if (startsThere) {
            cell.left_column += columns;
        } else if ((onLine && right == borderColumn) ||
                   (move == LineMove::WithTheRest && left < borderColumn && right > borderColumn)) {
            cell.right_column += columns;
        }
    }
    return settle_texts(table, before);
}

bool move_horizontal_line(TableLayout& table, LineNo borderLineNo, int column, LineNo lines, LineMove move) {
    if (lines == 0 || borderLineNo <= bounds_of(table.cells).topLineNo)
        return false;
    std::vector<Stretch> pieces;
    for (const FormField& cell : table.cells)
        if (cell.top_line - 1 == borderLineNo || cell.bottom_line + 1 == borderLineNo)
            pieces.push_back({cell.left_column - kBoxGlyphColumns, cell.right_column + 1});
    const Stretch line = stretch_through(pieces, column);
    if (line.last < line.first)
        return false;
    const std::vector<FormField> before = table.cells;
    for (FormField& cell : table.cells) {
        const bool onLine = line.holds(cell.left_column - kBoxGlyphColumns) && line.holds(cell.right_column + 1);
        const LineNo top = cell.top_line - 1, bottom = cell.bottom_line + 1;
        const bool startsThere = onLine && top == borderLineNo;
        if (move == LineMove::WithTheRest && (top > borderLineNo || startsThere)) {
            cell.top_line += lines;
            cell.bottom_line += lines;
        } else if (startsThere) {
            cell.top_line += lines;
        } else if ((onLine && bottom == borderLineNo) ||
                   (move == LineMove::WithTheRest && top < borderLineNo && bottom > borderLineNo)) {
            cell.bottom_line += lines;
        }
    }
    // A taller table takes new lines where its rows grew: above the moved line when rows below it move down with
    // it, so that what stands beside them keeps to them, else below its last line. A lower one leaves its last
    // lines to what stands beside it.
    const LineNo oldBottomLineNo = bounds_of(before).bottomLineNo;
    if (const LineNo grown = bounds_of(table.cells).bottomLineNo - oldBottomLineNo; grown > 0) {
        const bool rowsBelowMove = move == LineMove::WithTheRest && borderLineNo < oldBottomLineNo;
        table.inserted.push_back({rowsBelowMove ? borderLineNo - 1 : oldBottomLineNo, grown});
    }
    return settle_texts(table, before);
}
