#include "edit/cursor/scroll.h"

#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/forms/form.h"
#include "edit/reflow/soft_wrap.h"
#include "screen/cells/grid.h"

#include <algorithm>

namespace {

void show_line_in_row(LineNo lineNo, int row) {
    leave_form();
    select_line(lineNo);
    gCurrentDocument->row = row;
    settle_cursor();
    rewrap_visible_lines(*gCurrentDocument);
    run_entry_macro();
}

} // namespace

void scroll_text_up(LineNo count) {
    const Document& document = *gCurrentDocument;
    if (count <= last_line_no(document) - document.currentLineNo)
        show_line_in_row(document.currentLineNo + count, document.row);
    else if (document.row > 0)
        show_line_in_row(document.currentLineNo, document.row - 1);
    else
        leave_form(); // as scrolling that moves does
}

void scroll_text_down(LineNo count) {
    const Document& document = *gCurrentDocument;
    show_line_in_row(std::max<LineNo>(document.currentLineNo - count, document.row), document.row);
}

void scroll_view_sideways(int count) {
    int& firstShownColumn = gCurrentDocument->firstShownColumn;
    if (count < -firstShownColumn || count > kMaxLineUnits - gScreenCols - firstShownColumn)
        return;
    leave_form();
    firstShownColumn += count;
    run_entry_macro();
}
