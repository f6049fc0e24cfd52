#include "edit/forms/table_drag.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_edit.h"
#include "edit/forms/form.h"
#include "edit/forms/table_grid.h"
#include "edit/undo/undo.h"
#include "macro/keys/dispatch.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/display.h"
#include "screen/paint/refresh.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a dragged line may go: not onto the lines beside it, and not so near that a cell loses its room.
struct Limits {
    std::optional<LONG> low;
    std::optional<LONG> high;
};

struct Drag {
    std::optional<TableLine> vertical;
    std::optional<TableLine> horizontal;
    PanePoint start;
    bool alone = false;
    POINT outline{};     // where the outline's dragged lines are now, in pixels of the whole line
    Limits acrossLimits; // of x, for a vertical line
    Limits downLimits;   // of y, for a horizontal line
    bool lightBarWasOn = false;
};

std::optional<Drag> gDrag;

// The border glyph under the pointer, as a place on a vertical and on a horizontal line of its table.
std::optional<TableLine> glyph_under(const PanePoint& point, bool vertical) {
    Document* const document = gCurrentDocument;
    if (!document || document->inCommandLine || point.row < 0 || point.column < 0)
        return std::nullopt;
    const LineNo lineNo = document->currentLineNo - document->row + point.row;
    const std::wstring_view line = line_text(*document, lineNo);
    const int index = index_at_column(line, document->firstShownColumn + point.column);
    if (!is_box_char(unit_at(line, index)))
        return std::nullopt;
    return TableLine{.lineNo = lineNo, .column = column_of_index(line, index).columns, .vertical = vertical};
}

TableGrid* dragged_grid() {
    if (gGridHit.table < 0 || gGridHit.table >= std::ssize(gTableGrids))
        return nullptr;
    return &gTableGrids[static_cast<std::size_t>(gGridHit.table)];
}

void draw_outline() {
    if (const HDC dc = GetDC(gEditWindow)) {
        draw_xor_line(dc);
        ReleaseDC(gEditWindow, dc);
    }
}

// One coordinate of a point: x of a vertical line's points, y of a horizontal line's.
LONG& along(POINT& point, bool vertical) {
    return vertical ? point.x : point.y;
}

// The outline's line at `from` goes to `to`; alone, only the line that was hit moves, otherwise all beyond it too.
void move_outline_lines(TableGrid& grid, bool vertical, LONG from, LONG to, bool alone) {
    const LONG distance = to - from;
    std::vector<GridSegment>& lines = vertical ? grid.down : grid.across;
    std::vector<GridSegment>& crossing = vertical ? grid.across : grid.down;
    for (GridSegment& line : lines) {
        LONG& place = along(line.start, vertical);
        if (place == from || (!alone && place > from)) {
            place += distance;
            along(line.end, vertical) += distance;
        }
    }
    for (GridSegment& line : crossing) {
        LONG& first = along(line.start, vertical);
        LONG& last = along(line.end, vertical);
        if (!alone && first >= from) {
            first += distance;
            last += distance;
        } else if (last == from || (!alone && last > from)) {
            last += distance;
        } else if (first == from) {
            first += distance;
        }
    }
}

// The nearest lines of the same way on either side that share some of the dragged line's length, moved in by a gap.
Limits limits_beside(const std::vector<GridSegment>& lines, const GridSegment& dragged, bool vertical, LONG gap) {
    const auto along_of = [vertical](const POINT& point) { return vertical ? point.x : point.y; };
    const auto across_of = [vertical](const POINT& point) { return vertical ? point.y : point.x; };
    const LONG place = along_of(dragged.start);
    Limits limits;
    for (const GridSegment& line : lines) {
        const bool overlaps =
            across_of(line.start) < across_of(dragged.end) && across_of(dragged.start) < across_of(line.end);
        const LONG other = along_of(line.start);
        if (!overlaps || other == place)
            continue;
        if (other < place && (!limits.low || other + gap > *limits.low))
            limits.low = other + gap;
        if (other > place && (!limits.high || other - gap < *limits.high))
            limits.high = other - gap;
    }
    return limits;
}

void set_drag_limits(Drag& drag, const TableGrid& grid, GridHitKind kind, int segment) {
    const auto at = [](const std::vector<GridSegment>& lines, int index) -> const GridSegment* {
        return index >= 0 && index < std::ssize(lines) ? &lines[static_cast<std::size_t>(index)] : nullptr;
    };
    const LONG twoGlyphs = 2 * kBoxGlyphColumns * column_width();
    switch (kind) {
    case GridHitKind::InnerDown:
    case GridHitKind::RightBorder:
        if (const GridSegment* line = at(grid.down, segment))
            drag.acrossLimits = limits_beside(grid.down, *line, true, twoGlyphs);
        break;
    case GridHitKind::InnerAcross:
    case GridHitKind::Bottom:
        if (const GridSegment* line = at(grid.across, segment))
            drag.downLimits =
                limits_beside(grid.across, *line, false, kind == GridHitKind::InnerAcross ? row_pitch() : 0);
        break;
    case GridHitKind::Corner:
        if (const GridSegment* line = at(grid.down, grid.rightLine))
            drag.acrossLimits = limits_beside(grid.down, *line, true, 0);
        if (const GridSegment* line = at(grid.across, grid.bottomLine))
            drag.downLimits = limits_beside(grid.across, *line, false, 0);
        break;
    case GridHitKind::None: break;
    }
    // The border and the corner have nothing beyond them, and with the rest a line may go as far as it likes.
    if (kind == GridHitKind::RightBorder || kind == GridHitKind::Corner || !drag.alone)
        drag.acrossLimits.high.reset();
    if (kind == GridHitKind::Bottom || kind == GridHitKind::Corner || !drag.alone)
        drag.downLimits.high.reset();
}

// A place beyond a limit, as the nearest place within it.
std::optional<LONG> held(LONG place, const Limits& limits) {
    if (limits.low && place <= *limits.low)
        return *limits.low + 1;
    if (limits.high && place >= *limits.high)
        return *limits.high - 1;
    return std::nullopt;
}

// The pointer stays within the limits; it is put back when it goes beyond them. True when it was.
bool hold_pointer(const PanePoint& point, int shift) {
    const std::optional<LONG> x = gDrag->vertical ? held(point.x + shift, gDrag->acrossLimits) : std::nullopt;
    const std::optional<LONG> y = gDrag->horizontal ? held(point.y, gDrag->downLimits) : std::nullopt;
    if (!x && !y)
        return false;
    POINT back{x ? *x - shift : point.x, y ? *y : point.y};
    ClientToScreen(gEditWindow, &back);
    SetCursorPos(back.x, back.y);
    return true;
}

// The outline follows the pointer while the button is down; the text changes only at the end.
void follow_pointer(const PanePoint& point) {
    TableGrid* const grid = dragged_grid();
    if (!grid || !gCurrentDocument)
        return;
    const int shift = gCurrentDocument->firstShownColumn * column_width();
    if (hold_pointer(point, shift))
        return;
    draw_outline();
    if (gDrag->vertical) {
        move_outline_lines(*grid, true, gDrag->outline.x, point.x + shift, gDrag->alone);
        gDrag->outline.x = point.x + shift;
    }
    if (gDrag->horizontal) {
        move_outline_lines(*grid, false, gDrag->outline.y, point.y, gDrag->alone);
        gDrag->outline.y = point.y;
    }
    draw_outline();
}

} // namespace

void move_table_drag(const PanePoint& point) {
    if (gDrag)
        follow_pointer(point);
}

bool start_table_drag(const PanePoint& point, bool alone) {
    const GridHitKind kind = gGridHit.kind;
    if (kind == GridHitKind::None || gInExecuteKey)
        return false;
    const bool across = kind == GridHitKind::InnerAcross || kind == GridHitKind::Bottom || kind == GridHitKind::Corner;
    const bool down = kind == GridHitKind::InnerDown || kind == GridHitKind::RightBorder || kind == GridHitKind::Corner;
    Drag drag{.start = point, .alone = alone};
    if (down)
        drag.vertical = glyph_under(point, true);
    if (across)
        drag.horizontal = glyph_under(point, false);
    const TableGrid* const grid = dragged_grid();
    if ((!drag.vertical && !drag.horizontal) || !grid)
        return false;
    // The outline starts on the lines that were hit.
    const int segment = gGridHit.segment;
    const auto& lines = drag.vertical && kind != GridHitKind::Corner ? grid->down : grid->across;
    if (kind == GridHitKind::Corner)
        drag.outline = {grid->bounds.right, grid->bounds.bottom};
    else if (segment >= 0 && segment < std::ssize(lines))
        drag.outline = lines[static_cast<std::size_t>(segment)].start;
    else
        return false;
    set_drag_limits(drag, *grid, kind, segment);
    // The row highlight would hide the outline where it crosses the cursor's row.
    const int cursorRow = gCurrentDocument ? gCurrentDocument->row : -1;
    drag.lightBarWasOn = gLightBar && cursorRow >= grid->topRow && cursorRow < grid->topRow + grid->height;
    gDrag = drag;
    gGridFrozen = true;
    if (drag.lightBarWasOn) {
        gLightBar = false;
        refresh_screen();
    }
    draw_outline();
    return true;
}

bool table_drag_active() {
    return gDrag.has_value();
}

bool end_table_drag(const PanePoint& released) {
    if (gDrag)
        draw_outline();
    const std::optional<Drag> drag = std::exchange(gDrag, std::nullopt);
    gGridFrozen = false;
    if (!drag || !gCurrentDocument)
        return false;
    if (drag->lightBarWasOn)
        gLightBar = true;
    // Let go beyond a limit, the line goes as far as it may.
    const int shift = gCurrentDocument->firstShownColumn * column_width();
    PanePoint point = released;
    if (const std::optional<LONG> x = drag->vertical ? held(point.x + shift, drag->acrossLimits) : std::nullopt)
        point.x = *x - shift;
    if (const std::optional<LONG> y = drag->horizontal ? held(point.y, drag->downLimits) : std::nullopt)
        point.y = *y;
    const int columns =
        static_cast<int>(std::lround(double(point.x - drag->start.x) / (2 * column_width()))) * kBoxGlyphColumns;
    const auto lines = static_cast<int>(std::lround(double(point.y - drag->start.y) / row_pitch()));
    const bool widens = drag->vertical && columns != 0;
    const bool heightens = drag->horizontal && lines != 0;
    if (!widens && !heightens) {
        rebuild_table_grids();
        return false;
    }
    gUserActionStart = true;
    const HCURSOR pointer = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const ScopeExit restorePointer([pointer] { SetCursor(pointer); });
    if (is_read_only(*gCurrentDocument)) {
        gErrorKey = L"Process/ReadOnly";
    } else {
        const LineMove move = drag->alone ? LineMove::Alone : LineMove::WithTheRest;
        // The corner moves both ways; its lines are found again after the first move.
        if (widens)
            move_table_line(*gCurrentDocument, *drag->vertical, columns, move);
        if (heightens)
            move_table_line(*gCurrentDocument, *drag->horizontal, lines, move);
    }
    // Once the drag is over, form mode is found again on the table as it now is, when the cursor is in a cell.
    PostMessageW(gMainWindow, UM_FORM_RELAYOUT, 0, 0);
    refresh_screen();
    rebuild_table_grids();
    show_pending_message();
    return true;
}

void cancel_table_drag() {
    if (!gDrag)
        return;
    draw_outline();
    if (gDrag->lightBarWasOn)
        gLightBar = true;
    gDrag.reset();
    gGridFrozen = false;
    rebuild_table_grids();
}
