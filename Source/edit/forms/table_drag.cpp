#include "edit/forms/table_drag.h"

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
#include "screen/paint/refresh.h"

#include <algorithm>
#include <cmath>

namespace {

struct Drag {
    std::optional<TableLine> vertical;
    std::optional<TableLine> horizontal;
    PanePoint start;
    bool alone = false;
    POINT outline{}; // where the outline's dragged lines are now, in pixels of the whole line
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

// The outline follows the pointer while the button is down; the text changes only at the end.
void follow_pointer(const PanePoint& point) {
    TableGrid* const grid = dragged_grid();
    if (!grid || !gCurrentDocument)
        return;
    const int shift = gCurrentDocument->firstShownColumn * column_width();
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
    gDrag = drag;
    gGridFrozen = true;
    draw_outline();
    return true;
}

bool table_drag_active() {
    return gDrag.has_value();
}

void end_table_drag(const PanePoint& point) {
    if (gDrag)
        draw_outline();
    const std::optional<Drag> drag = std::exchange(gDrag, std::nullopt);
    gGridFrozen = false;
    if (!drag || !gCurrentDocument)
        return;
    const int columns =
        static_cast<int>(std::lround(double(point.x - drag->start.x) / (2 * column_width()))) * kBoxGlyphColumns;
    const auto lines = static_cast<int>(std::lround(double(point.y - drag->start.y) / row_pitch()));
    const bool widens = drag->vertical && columns != 0;
    const bool heightens = drag->horizontal && lines != 0;
    if (!widens && !heightens)
        return rebuild_table_grids();
    gUserActionStart = true;
    if (is_read_only(*gCurrentDocument)) {
        gErrorKey = L"Process/ReadOnly";
    } else {
        const LineMove move = drag->alone ? LineMove::Alone : LineMove::WithTheRest;
        // The corner moves both ways; its lines are found again after the first move.
        bool changed = widens && move_table_line(*gCurrentDocument, *drag->vertical, columns, move);
        if (heightens)
            changed = move_table_line(*gCurrentDocument, *drag->horizontal, lines, move) || changed;
        if (changed)
            auto_form();
    }
    refresh_screen();
    rebuild_table_grids();
    show_pending_message();
}

void cancel_table_drag() {
    if (!gDrag)
        return;
    draw_outline();
    gDrag.reset();
    gGridFrozen = false;
    rebuild_table_grids();
}
