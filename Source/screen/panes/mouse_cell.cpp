// Where the mouse is over the current pane, as a row and a column counted from 1.
#include "StdLib/registration.h"
#include "macro/variables/system_variable.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"

#include <windows.h>

namespace {

// In the pane's client pixels; empty when the system cannot tell.
std::optional<POINT> mouse_in_pane() {
    POINT point;
    if (!gEditWindow || !GetCursorPos(&point) || !ScreenToClient(gEditWindow, &point))
        return std::nullopt;
    return point;
}

// 0 for a mouse beside the grid. Pixels left of or above the pane divide to 0 as well, or less.
int cell_number(LONG pixels, int pitch, int cells) {
    if (pixels < 0 || pitch <= 0)
        return 0;
    const int number = static_cast<int>(pixels / pitch) + 1;
    return number <= cells ? number : 0;
}

int var_MouseRow() {
    const auto point = mouse_in_pane();
    return point ? cell_number(point->y, row_pitch(), gTotalRows) : 0;
}

int var_MouseCol() {
    const auto point = mouse_in_pane();
    return point ? cell_number(point->x, column_width(), gScreenCols) : 0;
}

constexpr SysVarEntry kMouseVariables[] = {{L"MouseRow", var_MouseRow}, {L"MouseCol", var_MouseCol}};
const Registration kVariablesRegistered(kMouseVariables);

} // namespace
