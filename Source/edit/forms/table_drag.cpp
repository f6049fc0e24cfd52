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

} // namespace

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
    if (!drag.vertical && !drag.horizontal)
        return false;
    gDrag = drag;
    gGridFrozen = true;
    return true;
}

bool table_drag_active() {
    return gDrag.has_value();
}

void end_table_drag(const PanePoint& point) {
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
    show_pending_message();
}

void cancel_table_drag() {
    if (std::exchange(gDrag, std::nullopt))
        gGridFrozen = false;
}
