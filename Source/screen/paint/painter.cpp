#include "screen/paint/painter.h"

#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/paint/emoji.h"
#include "screen/paint/run_drawing.h"

#include <algorithm>

namespace {

constexpr COLORREF kMarginLineColor = RGB(0x7F, 0x7F, 0x7F);

// A blank shows no text colour, unless a highlight brings it out.
bool looks_unchanged(const ScreenCell& cell, const ScreenCell& before) {
    if (!cell.is_blank() || (cell.highlights & (kFound | kMarked)))
        return cell == before;
    CellAttr attr = before.attr;
    attr.colors.fg = cell.attr.colors.fg;
    return before.is_blank() && cell.highlights == before.highlights && cell.attr == attr;
}

bool can_share_run(const ScreenCell& a, const ScreenCell& b) {
    constexpr std::uint8_t kPerCell = kFrameLeft | kFrameRight;
    return a.kind == b.kind && a.font == b.font && a.highlights == b.highlights && a.attr.colors == b.attr.colors &&
           a.attr.lineColor == b.attr.lineColor && (a.attr.decorations | kPerCell) == (b.attr.decorations | kPerCell);
}

PaintSetup present_setup(SIZE size) {
    return {.width = size.cx,
            .height = size.cy,
            .columnWidth = column_width(),
            .cellHeight = gCellHeight,
            .lineGap = gLineGap,
            .mainFace = font_slot(kMainFontSlot).face(),
            .textBackground = gAreaColors.text.bg,
            .lightBarBackground = gAreaColors.lightBar.bg,
            .colorEmoji = gColorEmoji};
}

bool same_layout(const Frame& a, const Frame& b) {
    return a.textRows == b.textRows && a.rows.size() == b.rows.size() && a.rows[0].size() == b.rows[0].size() &&
           a.marginLineColumn == b.marginLineColumn;
}

// When the view has moved by one line, moves the pixels along and `shown` with them.
void shift_by_one_row(HDC device, int width, Frame& shown, const View& view) {
    const LineNo moved = view.topLineNo - shown.view.topLineNo;
    if (view.document != shown.view.document || std::abs(moved) != 1)
        return;
    const RECT textArea{0, 0, width, shown.textRows * row_pitch()};
    RECT stale = textArea;
    ScrollDC(device, 0, moved > 0 ? -row_pitch() : row_pitch(), &textArea, &textArea, nullptr, &stale);

    const std::span rows = std::span(shown.rows).first(shown.textRows);
    std::ranges::rotate(rows, moved > 0 ? rows.begin() + 1 : rows.end() - 1);
    (moved > 0 ? rows.back() : rows.front()).clear();
    // So is whatever was to come from behind another window or from off the monitor.
    for (int row = 0; row < shown.textRows; ++row)
        if (row * row_pitch() < stale.bottom && (row + 1) * row_pitch() > stale.top)
            rows[row].clear();
}

// From the last character to the pane's edge.
void fill_rest_of_row(HDC device, int width, const ScreenRow& row, int y) {
    const int column = find_cell_at_column(row, std::ssize(row) - 1);
    const ScreenCell& last = row[column];
    const RECT rest{(column + last.width) * column_width(), y, width, y + row_pitch()};
    fill_rectangle(device, rest, shown_colors(last.attr.colors, last.highlights & kInLightBar).bg);
}

int draw_changed_rows(HDC device, int width, const Frame& frame, const Frame* shown) {
    const ScreenRow unknown;
    std::optional<RunDrawer> drawer;
    int rowsDrawn = 0;
    for (int row = 0; row < std::ssize(frame.rows); ++row) {
        const ScreenRow& cells = frame.rows[row];
        const std::vector<CellRun> runs = changed_runs(cells, shown ? shown->rows[row] : unknown);
        if (runs.empty())
            continue;
        if (!drawer)
            drawer.emplace(device, std::ssize(cells));
        for (const CellRun& run : runs)
            drawer->draw_cell_run(run.column, row, std::span(cells).subspan(run.column, run.columns));
        fill_rest_of_row(device, width, cells, row * row_pitch());
        ++rowsDrawn;
    }
    return rowsDrawn;
}

void draw_margin_line(HDC device, const Frame& frame) {
    if (!frame.marginLineColumn)
        return;
    const int x = (*frame.marginLineColumn + 1) * column_width();
    fill_rectangle(device, {x, 0, x + 1, frame.textRows * row_pitch()}, kMarginLineColor);
}

} // namespace

std::vector<CellRun> changed_runs(const ScreenRow& row, const ScreenRow& before) {
    std::vector<CellRun> runs;
    const int columns = std::ssize(row);
    for (int column = 0; column < columns; column += row[column].width) {
        const ScreenCell& cell = row[column];
        if (!before.empty() && looks_unchanged(cell, before[column]))
            continue;
        const bool continues = !runs.empty() && runs.back().column + runs.back().columns == column &&
                               can_share_run(row[runs.back().column], cell);
        if (!continues)
            runs.push_back({.column = column});
        runs.back().columns += std::min<int>(cell.width, columns - column);
    }
    return runs;
}

void paint_screen_rows(HDC device, SIZE size, Frame frame, std::optional<PaintedFrame>& painted) {
    PaintSetup setup = present_setup(size);
    const bool comparable = painted && painted->setup == setup && same_layout(painted->frame, frame);
    if (comparable)
        shift_by_one_row(device, size.cx, painted->frame, frame.view);
    else
        fill_rectangle(device, {0, static_cast<int>(frame.rows.size()) * row_pitch(), size.cx, size.cy},
                       gAreaColors.text.bg);
    const int rowsDrawn = draw_changed_rows(device, size.cx, frame, comparable ? &painted->frame : nullptr);
    if (rowsDrawn > 0)
        draw_margin_line(device, frame);
    painted = PaintedFrame{std::move(frame), std::move(setup), rowsDrawn};
}
