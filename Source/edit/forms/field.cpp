#include "edit/forms/field.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/drawing/box_chars.h"
#include "edit/marks/mark.h"

#include <algorithm>

namespace {

using enum BoxPosition;

// A drawn arrow stands in a table's line, as the lines of a table drawn with arrows are still its lines.
bool is_arrow(wchar_t unit) {
    static const wchar_t up = unit_at(get_message_text(L"Draw/UpArrow"), 0);
    static const wchar_t down = unit_at(get_message_text(L"Draw/DownArrow"), 0);
    return unit != 0 && (unit == up || unit == down);
}

bool is_blank(wchar_t unit) {
    return unit == L' ' || unit == L'\u3000';
}

// What may stand on the bottom edge of a cell between its two lower corners.
bool lies_along_bottom(BoxPosition position) {
    return position == Horizontal || position == BottomTee || position == Cross || position == TopTee;
}

// What may stand beside a cell, on a line of its text.
bool lies_along_side(BoxPosition position) {
    return position == LeftTee || position == Cross || position == RightTee || position == Vertical;
}

struct ScannedField {
    FormField field;
    bool excluded = false;
    bool closed = false;
};

struct Glyph {
    int column;
    BoxPosition position;
};

struct TableScan {
    LineNo lineCount = 0;
    LineNo firstCornerLine = -1; // of the first top-left corner, else of the first left tee that opens a cell
    int corners = 0;
    std::vector<ScannedField> scanned;
};

// Reads a table one line after another. A line number here counts from the first line read.
class FieldScan {
public:
    explicit FieldScan(bool fromFile) : fromFile_(fromFile) {}

    // Whether the line belongs to the table. In a table file the markers are blanked.
    bool read(std::wstring& line);

    TableScan finish() &&;

private:
    void on_glyph(BoxPosition position, int column);
    void open_cell(int column);
    void close_cell(int column);
    void on_file_char(wchar_t& unit, int column);
    ScannedField* nearest(int column, auto&& kind, auto&& distance);

    bool fromFile_;
    LineNo lineNo_ = 0;
    std::vector<ScannedField> fields_;
    std::vector<int> joints_;
    std::vector<Glyph> glyphs_;
    int corners_ = 0;
    int rightEdge_ = 0;
    LineNo firstCornerLine_ = -1;
    LineNo firstTeeLine_ = -1;
};

bool FieldScan::read(std::wstring& line) {
    joints_.clear();
    glyphs_.clear();
    bool tableLine = false;
    int column = 0;
    for (int index = 0; index < length_of(line);) {
        const Extent extent = next_grapheme(slice(line, index));
        const wchar_t unit = line[index];
        if (!is_blank(unit)) {
            if (const std::optional<BoxGlyph> glyph = classify_box_char(unit)) {
                tableLine = true;
                glyphs_.push_back({column, glyph->position});
                on_glyph(glyph->position, column);
            } else {
                tableLine = tableLine || is_arrow(unit);
                if (fromFile_)
                    on_file_char(line[index], column);
            }
        }
        index += extent.units;
        column += extent.columns;
    }
    ++lineNo_;
    return tableLine;
}

void FieldScan::on_glyph(BoxPosition position, int column) {
    switch (position) {
    case BottomLeft:
        joints_.push_back(column);
        ++corners_;
        break;
    case BottomTee:
        joints_.push_back(column);
        close_cell(column);
        break;
    case BottomRight:
        // A table file's own corners do not count: its layout is known to be whole.
        corners_ += fromFile_ ? 0 : 1;
        close_cell(column);
        break;
    case LeftTee:
        joints_.push_back(column);
        if (firstTeeLine_ < 0)
            firstTeeLine_ = lineNo_;
        open_cell(column);
        break;
    case Cross:
        joints_.push_back(column);
        open_cell(column);
        close_cell(column);
        break;
    case RightTee: close_cell(column); break;
    case TopLeft:
        if (firstCornerLine_ < 0)
            firstCornerLine_ = lineNo_;
        ++corners_;
        open_cell(column);
        break;
    case TopTee: open_cell(column); break;
    case TopRight:
        rightEdge_ = column;
        ++corners_;
        break;
    case Horizontal:
    case Vertical: break;
    }
}

void FieldScan::open_cell(int column) {
    ScannedField& opened = fields_.emplace_back();
    opened.field.top_line = lineNo_ + 1;
    opened.field.left_column = column + kBoxGlyphColumns;
    opened.field.opened_at_joint = true;
}

// The cell whose bottom-left corner is the nearest joint to the left on this line ends here.
void FieldScan::close_cell(int column) {
    auto joint = joints_.rbegin();
    if (joint != joints_.rend() && *joint == column)
        ++joint;
    if (joint == joints_.rend())
        return;
    const int left = *joint + kBoxGlyphColumns;
    const bool edgeIsWhole = std::ranges::all_of(glyphs_, [&](const Glyph& glyph) {
        return glyph.column < left || glyph.column >= column || lies_along_bottom(glyph.position);
    });
    if (!edgeIsWhole)
        return;
    const auto open = std::ranges::find_if(fields_.rbegin(), fields_.rend(), [&](const ScannedField& scanned) {
        return scanned.field.opened_at_joint && !scanned.closed && scanned.field.left_column == left &&
               scanned.field.top_line <= lineNo_ && scanned.field.left_column <= column;
    });
    if (open == fields_.rend())
        return;
    open->field.bottom_line = lineNo_ - 1;
    open->field.right_column = column - 1;
    open->closed = true;
}

// Of the open fields of a kind above and left of the place, the one the distance rates nearest; the later on a tie.
ScannedField* FieldScan::nearest(int column, auto&& kind, auto&& distance) {
    ScannedField* found = nullptr;
    LineNo best = 0;
    for (ScannedField& scanned : fields_) {
        const FormField& field = scanned.field;
        if (!kind(field) || scanned.closed || field.top_line > lineNo_ || field.left_column > column)
            continue;
        const LineNo rated = distance(lineNo_ - field.top_line, column - field.left_column);
        if (!found || rated <= best) {
            found = &scanned;
            best = rated;
        }
    }
    return found;
}

void FieldScan::on_file_char(wchar_t& unit, int column) {
    constexpr LineNo kWeight = 256;
    if (unit == L'<' || unit == L'^') {
        ScannedField& opened = fields_.emplace_back();
        opened.field = {.top_line = lineNo_, .left_column = column, .opened_by_marker = true};
        if (unit == L'^') {
            opened.field.bottom_line = lineNo_;
            opened.field.right_column = column;
            opened.closed = true;
        }
        unit = L' ';
    } else if (unit == L'>') {
        unit = L' ';
        ScannedField* open = nearest(
            column, [](const FormField& field) { return field.opened_by_marker; },
            [](LineNo lines, int columns) { return lines * kWeight + columns; });
        if (open) {
            open->field.bottom_line = lineNo_;
            open->field.right_column = column;
            open->closed = true;
        }
    } else if (column < rightEdge_) {
        ScannedField* cell = nearest(
            column, [](const FormField& field) { return field.opened_at_joint; },
            [](LineNo lines, int columns) { return columns * kWeight + lines; });
        if (cell)
            cell->excluded = true;
    }
}

// The box glyph whose two columns include this one.
std::optional<BoxPosition> glyph_covering(std::wstring_view line, int column) {
    const int index = index_at_column(line, column);
    const std::optional<BoxGlyph> glyph = classify_box_char(unit_at(line, index));
    if (!glyph)
        return std::nullopt;
    return glyph->position;
}

// Two tables side by side or one above the other are read as one. Cells whose sides are no lines are dropped.
void check_borders(std::vector<ScannedField>& fields, std::span<const std::wstring> lines) {
    for (ScannedField& scanned : fields) {
        const FormField& field = scanned.field;
        if (field.opened_by_marker || scanned.excluded)
            continue;
        for (LineNo lineNo = std::max<LineNo>(field.top_line, 0);
             lineNo <= field.bottom_line && lineNo < std::ssize(lines) && !scanned.excluded; ++lineNo) {
            const std::wstring_view line = lines[lineNo];
            for (const int column : {field.left_column - kBoxGlyphColumns, field.right_column + 1}) {
                const std::optional<BoxPosition> side = column >= 0 ? glyph_covering(line, column) : std::nullopt;
                if (side && !lies_along_side(*side))
                    scanned.excluded = true;
            }
        }
    }
}

// A marker field stands in the place of the cell that holds its corner, which is dropped.
std::vector<FormField> finished_fields(std::vector<ScannedField> fields) {
    const auto holder = [&](const FormField& field) -> ScannedField* {
        ScannedField* found = nullptr;
        LineNo best = 0;
        for (ScannedField& scanned : fields) {
            const FormField& cell = scanned.field;
            if (!cell.opened_at_joint || !cell.holds(field.left_column, field.top_line))
                continue;
            const LineNo lines = field.top_line - cell.top_line;
            const LineNo columns = field.left_column - cell.left_column;
            if (!found || lines * lines + columns * columns < best) {
                found = &scanned;
                best = lines * lines + columns * columns;
            }
        }
        return found;
    };
    struct Keyed {
        std::pair<LineNo, int> key;
        ScannedField scanned;
    };
    std::vector<Keyed> keyed;
    for (const ScannedField& scanned : fields) {
        std::pair<LineNo, int> key{scanned.field.top_line, scanned.field.left_column};
        if (scanned.field.opened_by_marker && !scanned.field.opened_at_joint)
            if (const ScannedField* cell = holder(scanned.field))
                key = {cell->field.top_line, cell->field.left_column};
        keyed.push_back({key, scanned});
    }
    for (const ScannedField& scanned : fields)
        if (scanned.field.opened_by_marker && !scanned.field.opened_at_joint)
            if (ScannedField* cell = holder(scanned.field); cell && cell != &scanned)
                keyed[cell - fields.data()].scanned.excluded = true;
    std::ranges::stable_sort(keyed, {}, &Keyed::key);
    std::vector<FormField> finished;
    for (const Keyed& item : keyed)
        if (!item.scanned.excluded && item.scanned.closed && item.scanned.field.is_valid())
            finished.push_back(item.scanned.field);
    return finished;
}

TableScan FieldScan::finish() && {
    return {.lineCount = lineNo_,
            .firstCornerLine = firstCornerLine_ >= 0 ? firstCornerLine_ : firstTeeLine_,
            .corners = corners_,
            .scanned = std::move(fields_)};
}

TableScan scan_lines(std::span<std::wstring> lines, bool fromFile, bool stopAfterText) {
    FieldScan scan(fromFile);
    for (std::wstring& line : lines)
        if (!scan.read(line) && stopAfterText)
            break;
    return std::move(scan).finish();
}

std::vector<FormField> fields_of(TableScan scan, std::span<const std::wstring> lines) {
    constexpr int kCornersOfOneTable = 4;
    if (scan.corners != kCornersOfOneTable)
        check_borders(scan.scanned, lines);
    return finished_fields(std::move(scan.scanned));
}

// The glyph that carries a line on downwards, where a table grows.
wchar_t continued_downwards(wchar_t unit) {
    const std::optional<BoxGlyph> glyph = classify_box_char(unit);
    if (!glyph)
        return 0;
    switch (glyph->position) {
    case LeftTee:
    case Cross:
    case RightTee:
    case TopLeft:
    case TopTee:
    case TopRight:
    case Vertical: return gBoxCharSets[glyph->set][static_cast<int>(Vertical)];
    default: return 0;
    }
}

} // namespace

TableLines read_table_lines(Document& document, LineNo topLineNo) {
    TableLines table{.topLineNo = topLineNo};
    for (LineNo lineNo = topLineNo; lineNo < document.totalLines; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        table.lines.emplace_back(line);
        if (!line_is_table_line(line))
            break;
    }
    return table;
}

int units_within_columns(std::wstring_view text, int columns) {
    int units = 0;
    for (int taken = 0; units < length_of(text);) {
        const Extent extent = next_grapheme(slice(text, units));
        if (taken + extent.columns > columns)
            break;
        taken += extent.columns;
        units += extent.units;
    }
    return units;
}

bool line_is_table_line(std::wstring_view line) {
    return std::ranges::any_of(line, [](wchar_t unit) { return is_box_char(unit) || is_arrow(unit); });
}

std::vector<FormField> scan_table_cells(Document& document, LineNo topLineNo) {
    TableLines table = read_table_lines(document, topLineNo);
    std::vector<FormField> fields = fields_of(scan_lines(table.lines, false, true), table.lines);
    for (FormField& field : fields) {
        field.top_line += topLineNo;
        field.bottom_line += topLineNo;
    }
    return fields;
}

TableFileFields scan_table_file(std::vector<std::wstring> lines) {
    TableScan scan = scan_lines(lines, true, false);
    const LineNo firstCornerLine = scan.firstCornerLine;
    return {.fields = fields_of(std::move(scan), lines), .firstCornerLine = firstCornerLine, .lines = std::move(lines)};
}

std::wstring_view field_part(std::wstring_view line, const FormField& field) {
    const int first = index_at_column(line, field.left_column);
    const int last = last_index_at_column(line, field.right_column);
    return slice(line, first, last + 1);
}

std::vector<std::wstring> field_lines(Document& document, const FormField& field) {
    std::vector<std::wstring> lines;
    for (LineNo lineNo = field.top_line; lineNo <= field.bottom_line; ++lineNo)
        lines.emplace_back(trim_end(field_part(line_text(document, lineNo), field), L" \u3000"));
    return lines;
}

std::wstring with_field_text(std::wstring_view line, const FormField& field, std::wstring_view text) {
    const std::wstring fitted =
        padded_to_width(slice(text, 0, units_within_columns(text, field.width())), field.width());
    std::wstring changed(line);
    replace_column_range(changed, index_at_column(changed, field.left_column), fitted);
    changed.resize(length_of(trim_end(changed)));
    return changed;
}

void set_field_line(Document& document, const FormField& field, LineNo lineNo, std::wstring_view text) {
    const std::wstring_view line = line_text(document, lineNo);
    std::wstring changed = with_field_text(line, field, text);
    if (changed != line)
        replace_line_at(document, lineNo, changed);
}

void grow_table_below(Document& document, LineNo lineNo, LineNo count) {
    std::wstring grown;
    const std::wstring_view line = line_text(document, lineNo);
    for (int index = 0; index < length_of(line);) {
        const Extent extent = next_grapheme(slice(line, index));
        if (const wchar_t continued = continued_downwards(line[index]))
            grown += continued;
        else
            grown.append(extent.columns, L' ');
        index += std::max(extent.units, 1);
    }
    grown.resize(length_of(trim_end(grown)));
    for (LineNo added = 0; added < count; ++added)
        insert_line_at(document, lineNo + 1, grown);
    shift_marks_for_insertion(document, lineNo + 1, count);
}
