#include "screen/cells/screen_model.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "screen/cells/fonts.h"
#include "screen/cells/grid.h"
#include "screen/cells/width_classes.h"

#include <algorithm>

namespace {

// Any number of marks can be piled on one base; no font shows this many.
constexpr int kMaxCellUnits = 32;

bool is_control(char32_t codePoint) {
    return codePoint == U'\t' || codePoint == U'\n' || codePoint == U'\r' || codePoint == U'\x1A';
}

// The diagonals and the left stub among them have nothing to join in the next row.
bool is_box_drawing(char32_t codePoint) {
    return (codePoint >= U'─' && codePoint <= U'╰') || (codePoint >= U'╵' && codePoint <= U'╿');
}

bool has_joining_character(std::wstring_view grapheme) {
    for (int index = 0; index < length_of(grapheme);) {
        const CodePoint point = code_point_at(grapheme, index);
        if (char_class(point.value).joining != Joining::Never)
            return true;
        index += point.units;
    }
    return false;
}

CellKind kind_of(std::wstring_view grapheme, char32_t base) {
    if (is_control(base))
        return CellKind::Control;
    if (has_joining_character(grapheme))
        return CellKind::Cluster;
    return is_box_drawing(base) ? CellKind::BoxDrawing : CellKind::Ordinary;
}

ScreenCell char_cell(std::wstring_view grapheme, int columns, const CellAttr& attr) {
    const char32_t base = code_point_at(grapheme, 0).value;
    return {.text = std::wstring(truncated(grapheme, kMaxCellUnits)),
            .width = static_cast<std::uint8_t>(columns),
            .kind = kind_of(grapheme, base),
            .font = static_cast<std::uint8_t>(font_slot_of(base)),
            .attr = attr};
}

ScreenCell blank_cell(ColorPair colors) {
    return char_cell(L" ", 1, {colors});
}

// The first unit gives the colours, and any may add a decoration such as a frame's right edge.
CellAttr merged_attr(std::span<const CellAttr> units) {
    CellAttr attr = units.front();
    for (const CellAttr& unit : units)
        attr.decorations |= unit.decorations;
    return attr;
}

void write_cells(ScreenRow& row, std::wstring_view text, std::span<const CellAttr> attrs, ColorPair plain,
                 int firstShownColumn) {
    std::ranges::fill(row, blank_cell(plain));
    const Extent hidden = index_of_column(text, firstShownColumn);
    int column = hidden.columns - firstShownColumn;
    for (int index = hidden.units; index < length_of(text) && column < std::ssize(row);) {
        const Extent grapheme = next_grapheme(text.substr(index));
        if (grapheme.columns == 0)
            break;
        const CellAttr attr = attrs.empty() ? CellAttr{plain} : merged_attr(attrs.subspan(index, grapheme.units));
        row[column] = char_cell(text.substr(index, grapheme.units), grapheme.columns, attr);
        if (grapheme.columns == 2 && column + 1 < std::ssize(row))
            row[column + 1] = {.text = {}, .width = 0, .attr = {}};
        column += grapheme.columns;
        index += grapheme.units;
    }
}

void for_each_character(Frame& frame, const CellArea& area, auto change) {
    for (int row = std::max(area.top, 0); row <= area.bottom && row < std::ssize(frame.rows); ++row) {
        ScreenRow& cells = frame.rows[row];
        for (int column = std::max(area.left, 0); column <= area.right && column < std::ssize(cells); ++column)
            if (cells[column].width > 0)
                change(cells[column]);
    }
}

} // namespace

Frame blank_frame(const View& view) {
    const ScreenRow blanks(gScreenCols, blank_cell(gAreaColors.text));
    return {.view = view, .textRows = gTextRows, .rows = std::vector(gTotalRows, blanks)};
}

void write_text_to_row(ScreenRow& row, std::wstring_view text, ColorPair colors, int firstShownColumn) {
    write_cells(row, text, {}, colors, firstShownColumn);
}

void write_attr_text_to_row(ScreenRow& row, std::wstring_view text, std::span<const CellAttr> attrs,
                            int firstShownColumn) {
    write_cells(row, text, attrs, gAreaColors.text, firstShownColumn);
}

int find_cell_at_column(const ScreenRow& row, int column) {
    return row[column].width == 0 ? column - 1 : column;
}

void color_screen_area(Frame& frame, const CellArea& area, ColorPair colors) {
    for_each_character(frame, area, [&](ScreenCell& cell) { cell.attr.colors = colors; });
}

void highlight_screen_area(Frame& frame, const CellArea& area, std::uint8_t highlight) {
    for_each_character(frame, area, [&](ScreenCell& cell) { cell.highlights |= highlight; });
}
