#include "edit/forms/table_grid.h"

#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "macro/options/option.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/colors.h"
#include "screen/cells/grid.h"

#include <algorithm>
#include <optional>

std::vector<TableGrid> gTableGrids;
bool gGridDragOn = false;
GridHit gGridHit;
bool gGridFrozen = false;

namespace {

constexpr int kNear = 2;
constexpr int kCornerInside = 4;
constexpr int kCornerOutside = 3;

bool holds(std::wstring_view line, BoxPosition position) {
    return find_box_char(line, position) >= 0;
}

void add_grid(LineNo topLineNo, int topRow) {
    if (std::ssize(gTableGrids) < kMaxTableGrids)
        gTableGrids.push_back({.topRow = topRow, .topLineNo = topLineNo});
}

// A table whose top lies above the pane still has its lower corner on it: every table top above becomes a grid, as
// a table beside it may have begun higher still. When the pane opens inside box lines, the walk ends at the first line
// above without any.
void add_tables_above(Document& document, LineNo lineNo, int row, bool withinBoxLines) {
    for (LineNo above = lineNo - 1; above >= 0 && std::ssize(gTableGrids) < kMaxTableGrids; --above) {
        const std::wstring_view line = line_text(document, above);
        if (withinBoxLines && !line_has_box_joint(line))
            return;
        if (holds(line, BoxPosition::TopLeft) || holds(line, BoxPosition::TopRight))
            add_grid(above, row - static_cast<int>(lineNo - above));
    }
}

void find_tables(Document& document, LineNo firstLineNo) {
    bool firstRowHasJoint = false;
    for (int row = 0; row < gTextRows && firstLineNo + row < document.totalLines; ++row) {
        const LineNo lineNo = firstLineNo + row;
        const std::wstring_view line = line_text(document, lineNo);
        if (row == 0)
            firstRowHasJoint = line_has_box_joint(line);
        if (holds(line, BoxPosition::TopLeft))
            add_grid(lineNo, row);
        else if (gTableGrids.empty() && holds(line, BoxPosition::BottomRight))
            add_tables_above(document, lineNo, row, firstRowHasJoint);
    }
}

// Joins an edge to a segment of the same line that it touches, or adds it.
void add_across(TableGrid& grid, POINT from, POINT to) {
    for (GridSegment& segment : grid.across) {
        if (segment.start.y != from.y)
            continue;
        if (segment.start.x <= from.x && from.x <= segment.end.x) {
            segment.end.x = std::max(segment.end.x, to.x);
            return;
        }
        if (from.x < segment.start.x && segment.start.x <= to.x) {
            segment.start.x = from.x;
            return;
        }
    }
    if (std::ssize(grid.across) < kMaxGridSegments)
        grid.across.push_back({from, to});
}

void add_down(TableGrid& grid, POINT from, POINT to) {
    for (GridSegment& segment : grid.down) {
        if (segment.start.x == from.x && segment.start.y <= from.y && from.y <= segment.end.y) {
            segment.end.y = std::max(segment.end.y, to.y);
            return;
        }
    }
    if (std::ssize(grid.down) < kMaxGridSegments)
        grid.down.push_back({from, to});
}

void build_segments(TableGrid& grid) {
    grid.across.clear();
    grid.down.clear();
    grid.bounds = {65536, 65536, -65535, -65536};
    const int cellWidth = gCellWidth;
    const int half = gCellHeight / 2;
    for (const FormField& cell : grid.cells) {
        const int x1 = ((cell.left_column - 1) * cellWidth) / 2;
        const int x2 = ((cell.right_column + 2) * cellWidth) / 2;
        const int y1 = half + row_pitch() * static_cast<int>(cell.top_line - 1);
        const int y2 = half + row_pitch() * static_cast<int>(cell.bottom_line + 1);
        add_across(grid, {x1, y1}, {x2, y1});
        add_across(grid, {x1, y2}, {x2, y2});
        add_down(grid, {x1, y1}, {x1, y2});
        add_down(grid, {x2, y1}, {x2, y2});
        grid.bounds = {std::min<LONG>(grid.bounds.left, x1), std::min<LONG>(grid.bounds.top, y1),
                       std::max<LONG>(grid.bounds.right, x2), std::max<LONG>(grid.bounds.bottom, y2)};
    }
    const auto farthest = [](const std::vector<GridSegment>& segments, auto coordinate) {
        int found = -1;
        for (int index = 0; index < std::ssize(segments); ++index)
            if (found < 0 || coordinate(segments[index]) > coordinate(segments[found]))
                found = index;
        return found;
    };
    grid.rightLine = farthest(grid.down, [](const GridSegment& segment) { return segment.start.x; });
    grid.bottomLine = farthest(grid.across, [](const GridSegment& segment) { return segment.start.y; });
}

void build_grid(Document& document, TableGrid& grid) {
    grid.cells = scan_table_cells(document, std::max<LineNo>(grid.topLineNo, 0));
    if (std::ssize(grid.cells) > kMaxGridCells)
        grid.cells.resize(kMaxGridCells);
    const LineNo shift = grid.topRow - grid.topLineNo;
    for (FormField& cell : grid.cells) {
        cell.top_line += shift;
        cell.bottom_line += shift;
    }
    if (!grid.cells.empty()) {
        constexpr int kBorderRows = 3;
        constexpr int kBorderColumns = 5;
        const LineNo top = std::ranges::min(grid.cells, {}, &FormField::top_line).top_line;
        const LineNo bottom = std::ranges::max(grid.cells, {}, &FormField::bottom_line).bottom_line;
        const int left = std::ranges::min(grid.cells, {}, &FormField::left_column).left_column;
        const int right = std::ranges::max(grid.cells, {}, &FormField::right_column).right_column;
        grid.height = static_cast<int>(bottom - top) + kBorderRows;
        grid.width = right - left + kBorderColumns;
    }
    build_segments(grid);
}

bool is_near(int value, int target) {
    return target - kNear <= value && value <= target + kNear;
}

// The kind of line of one grid at the point, or nothing.
std::optional<GridHit> hit_in(const TableGrid& grid, int table, int x, int y) {
    const RECT& bounds = grid.bounds;
    // The corner reaches a little further out than the table's lines.
    if (bounds.right - kCornerInside <= x && x <= bounds.right + kCornerOutside && bounds.bottom - kCornerInside <= y &&
        y <= bounds.bottom + kCornerOutside)
        return GridHit{table, grid.bottomLine, GridHitKind::Corner};
    if (x < bounds.left - kNear || x > bounds.right + kNear || y < bounds.top - kNear || y > bounds.bottom + kNear)
        return std::nullopt;
    const int count = static_cast<int>(std::max(grid.across.size(), grid.down.size()));
    for (int index = 0; index < count; ++index) {
        if (index < std::ssize(grid.across)) {
            const GridSegment& segment = grid.across[index];
            if (is_near(y, segment.start.y) && segment.start.x <= x && x <= segment.end.x) {
                if (y <= bounds.top + kNear)
                    return GridHit{table, index, GridHitKind::None};
                return GridHit{table, index,
                               y < bounds.bottom - kNear ? GridHitKind::InnerAcross : GridHitKind::Bottom};
            }
        }
        if (index < std::ssize(grid.down)) {
            const GridSegment& segment = grid.down[index];
            if (is_near(x, segment.start.x) && segment.start.y <= y && y <= segment.end.y) {
                if (x <= bounds.left + kNear)
                    return GridHit{table, index, GridHitKind::None};
                return GridHit{table, index,
                               x >= bounds.right - kNear ? GridHitKind::RightBorder : GridHitKind::InnerDown};
            }
        }
    }
    return std::nullopt;
}

constexpr OptionAction kGridOptions[] = {{L"AUTOFORMDRAG", &gGridDragOn}};
const Registration kOptionsRegistered(kGridOptions);

} // namespace

void rebuild_grids_from(LineNo firstLineNo) {
    // The grid being dragged stays as the drag has moved it.
    if (gGridFrozen)
        return;
    gTableGrids.clear();
    Document* document = gCurrentDocument;
    if (!gGridDragOn || !document || document->bigFile)
        return;
    find_tables(*document, std::max<LineNo>(firstLineNo, 0));
    for (TableGrid& grid : gTableGrids)
        build_grid(*document, grid);
}

void rebuild_table_grids() {
    if (gCurrentDocument)
        rebuild_grids_from(gCurrentDocument->currentLineNo - gCurrentDocument->row);
}

GridHitKind hit_test_table_line(int x, int y) {
    gGridHit = {};
    const Document* document = gCurrentDocument;
    if (!gGridDragOn || !document || document->bigFile)
        return GridHitKind::None;
    x += document->firstShownColumn * column_width();
    for (int table = 0; table < std::ssize(gTableGrids); ++table)
        if (const std::optional<GridHit> hit = hit_in(gTableGrids[table], table, x, y)) {
            gGridHit = *hit;
            return hit->kind;
        }
    return GridHitKind::None;
}

void draw_xor_line(HDC dc) {
    if (gGridHit.table < 0 || gGridHit.table >= std::ssize(gTableGrids) || !gCurrentDocument)
        return;
    const TableGrid& grid = gTableGrids[gGridHit.table];
    const int shift = gCurrentDocument->firstShownColumn * column_width();
    const HPEN pen = CreatePen(PS_DOT, 1, gAreaColors.mark.bg);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetROP2(dc, R2_NOTXORPEN);
    const COLORREF oldBack = SetBkColor(dc, gAreaColors.text.bg);
    for (const auto* segments : {&grid.across, &grid.down})
        for (const GridSegment& segment : *segments) {
            MoveToEx(dc, segment.start.x - shift, segment.start.y, nullptr);
            LineTo(dc, segment.end.x - shift, segment.end.y);
        }
    SetBkColor(dc, oldBack);
    SetROP2(dc, oldMode);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

bool classify_table_line(BoxPosition position) {
    constexpr int kLastLineSet = 4;
    return std::ranges::any_of(gLineBuf, [&](wchar_t unit) {
        const std::optional<BoxGlyph> glyph = classify_box_char(unit);
        return glyph && glyph->position == position && glyph->set <= kLastLineSet;
    });
}
