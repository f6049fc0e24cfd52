#include "edit/forms/table_drag.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_edit.h"
#include "edit/forms/form.h"
#include "edit/undo/undo.h"
#include "macro/keys/dispatch.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/refresh.h"

#include <algorithm>
#include <cmath>

namespace {

struct Drag {
    TableLine line;
    PanePoint start;
    bool alone = false;
};

std::optional<Drag> gDrag;

struct Hit {
    TableLine line;
    TableLineKind kind = TableLineKind::None;
};

bool has_vertical_arm(BoxPosition position) {
    return position != BoxPosition::Horizontal;
}

bool has_horizontal_arm(BoxPosition position) {
    return position != BoxPosition::Vertical;
}

// The glyph under the pointer: near its middle a vertical line is taken, elsewhere a horizontal one.
Hit hit_at(const PanePoint& point) {
    Document* const document = gCurrentDocument;
    if (!document || document->inCommandLine || document->bigFile || point.row < 0 || point.column < 0)
        return {};
    const LineNo lineNo = document->currentLineNo - document->row + point.row;
    const std::wstring_view line = line_text(*document, lineNo);
    const int column = document->firstShownColumn + point.column;
    const int index = index_at_column(line, column);
    const std::optional<BoxGlyph> glyph = classify_box_char(unit_at(line, index));
    if (!glyph)
        return {};
    const int glyphColumn = column_of_index(line, index).columns;
    const int middle = (glyphColumn - document->firstShownColumn + 1) * column_width();
    const bool nearMiddle = std::abs(point.x - middle) <= column_width() / 2;
    // The top line and the left border stay where they are.
    const bool leftBorder = std::ranges::none_of(slice(line, 0, index), [](wchar_t unit) { return is_box_char(unit); });
    const bool topLine = lineNo == 0 || !line_has_box_joint(line_text(*document, lineNo - 1));
    if (has_vertical_arm(glyph->position) && (nearMiddle || !has_horizontal_arm(glyph->position)))
        return leftBorder ? Hit{} : Hit{{lineNo, glyphColumn, true}, TableLineKind::Vertical};
    return topLine ? Hit{} : Hit{{lineNo, glyphColumn, false}, TableLineKind::Horizontal};
}

} // namespace

TableLineKind table_line_under(const PanePoint& point) {
    return hit_at(point).kind;
}

bool start_table_drag(const PanePoint& point, bool alone) {
    const Hit hit = hit_at(point);
    if (hit.kind == TableLineKind::None || gInExecuteKey)
        return false;
    gDrag = Drag{hit.line, point, alone};
    return true;
}

bool table_drag_active() {
    return gDrag.has_value();
}

void end_table_drag(const PanePoint& point) {
    const std::optional<Drag> drag = std::exchange(gDrag, std::nullopt);
    if (!drag || !gCurrentDocument)
        return;
    const int distance =
        drag->line.vertical
            ? static_cast<int>(std::lround(double(point.x - drag->start.x) / (2 * column_width()))) * kBoxGlyphColumns
            : static_cast<int>(std::lround(double(point.y - drag->start.y) / row_pitch()));
    if (distance == 0)
        return;
    gUserActionStart = true;
    if (is_read_only(*gCurrentDocument)) {
        gErrorKey = L"Process/ReadOnly";
    } else {
        const LineMove move = drag->alone ? LineMove::Alone : LineMove::WithTheRest;
        if (move_table_line(*gCurrentDocument, drag->line, distance, move))
            auto_form();
    }
    refresh_screen();
    show_pending_message();
}

void cancel_table_drag() {
    gDrag.reset();
}
