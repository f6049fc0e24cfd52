#include "edit/forms/field.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "edit/drawing/box_chars.h"

#include <algorithm>

namespace {

// A cell whose bottom and right edges are not found yet.
struct OpenCell {
    FormField field;
    bool closed = false;
};

// Whether the glyphs strictly between two columns of a line all belong to a line that runs across.
bool runs_across(std::wstring_view line, int firstColumn, int lastColumn) {
    int column = 0;
    for (int index = 0; index < length_of(line);) {
        const Extent grapheme = next_grapheme(slice(line, index));
        if (column > firstColumn && column < lastColumn)
            if (const auto glyph = classify_box_char(line[index]))
                if (glyph->position != BoxPosition::Horizontal && glyph->position != BoxPosition::BottomTee &&
                    glyph->position != BoxPosition::Cross && glyph->position != BoxPosition::TopTee)
                    return false;
        column += grapheme.columns;
        index += std::max(grapheme.units, 1);
    }
    return true;
}

bool has_box_glyph(std::wstring_view line) {
    return std::ranges::any_of(line, [](wchar_t unit) { return is_box_char(unit); });
}

} // namespace

std::vector<FormField> scan_table_cells(Document& document, LineNo topLineNo) {
    std::vector<OpenCell> cells;
    for (LineNo lineNo = topLineNo; lineNo <= last_line_no(document); ++lineNo) {
        const std::wstring line(line_text(document, lineNo));
        if (!has_box_glyph(line))
            break;
        std::vector<int> joints;
        const auto open = [&](int column) {
            cells.push_back({{.top_line = lineNo + 1, .left_column = column + kBoxGlyphColumns}});
            cells.back().field.opened_at_joint = true;
        };
        const auto close = [&](int column) {
            // The joint that this glyph itself put on the list is the cell's right end.
            const std::size_t count = joints.size() - (!joints.empty() && joints.back() == column ? 1 : 0);
            if (count == 0 || !runs_across(line, joints[count - 1], column))
                return;
            const int left = joints[count - 1] + kBoxGlyphColumns;
            const auto cell = std::ranges::find_if(cells.rbegin(), cells.rend(), [&](const OpenCell& open) {
                return !open.closed && open.field.left_column == left && open.field.top_line <= lineNo;
            });
            if (cell != cells.rend()) {
                cell->field.bottom_line = lineNo - 1;
                cell->field.right_column = column - 1;
                cell->closed = true;
            }
        };
        int column = 0;
        for (int index = 0; index < length_of(line);) {
            const Extent grapheme = next_grapheme(slice(line, index));
            if (const auto glyph = classify_box_char(line[index])) {
                switch (glyph->position) {
                case BoxPosition::BottomLeft: joints.push_back(column); break;
                case BoxPosition::BottomTee: joints.push_back(column), close(column); break;
                case BoxPosition::BottomRight: close(column); break;
                case BoxPosition::LeftTee: joints.push_back(column), open(column); break;
                case BoxPosition::Cross: joints.push_back(column), open(column), close(column); break;
                case BoxPosition::RightTee: close(column); break;
                case BoxPosition::TopLeft:
                case BoxPosition::TopTee: open(column); break;
                default: break;
                }
            }
            column += grapheme.columns;
            index += std::max(grapheme.units, 1);
        }
    }
    std::vector<FormField> fields;
    for (const OpenCell& cell : cells)
        if (cell.closed && cell.field.is_valid())
            fields.push_back(cell.field);
    std::ranges::stable_sort(fields, [](const FormField& a, const FormField& b) {
        return std::tie(a.top_line, a.left_column) < std::tie(b.top_line, b.left_column);
    });
    return fields;
}

std::wstring_view field_part(std::wstring_view line, const FormField& field) {
    const int first = index_at_column(line, field.left_column);
    const int last = last_index_at_column(line, field.right_column);
    if (first >= length_of(line))
        return {};
    return slice(line, first, std::min(last + 1, length_of(line)));
}

std::vector<std::wstring> field_lines(Document& document, const FormField& field) {
    std::vector<std::wstring> lines;
    for (LineNo lineNo = field.top_line; lineNo <= field.bottom_line; ++lineNo)
        lines.emplace_back(trim_end(field_part(line_text(document, lineNo), field), L" \u3000"));
    return lines;
}
