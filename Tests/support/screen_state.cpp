// What tests may change of the grid, the colours and the painter.
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/cells/grid.h"
#include "screen/paint/color_rules.h"
#include "screen/paint/display.h"
#include "support/editor_state.h"

namespace {

const KeptGlobals kGrid(gScreenCols, gTotalRows, gTextRows, gHScrollStep);
const KeptGlobals kCellSizes(gFontWidth, gFontHeight, gCellWidth, gCellHeight, gLineGap, gUnscaledSizes);
const KeptGlobals kLooks(gPalette, gAreaColors, gColorRules, gTrailingBlankMark, gMarginLine);

constexpr TestReset kResets[] = {{forget_colored_areas}, {[] { create_fonts_for_cell_size(); }}};
const Registration kResetsRegistered(kResets);

} // namespace
