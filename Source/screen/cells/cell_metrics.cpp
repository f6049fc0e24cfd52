#include "screen/cells/cell_metrics.h"

#include "screen/cells/fonts.h"

namespace {
constexpr int kUnscaledLineGap = 2;
}

int gFontWidth = kDefaultFontSize;
int gFontHeight = kDefaultFontSize;
int gCellWidth = kDefaultFontSize;
int gCellHeight = kDefaultFontSize;
int gLineGap = kUnscaledLineGap;
int gDpiPercent = 100;
UnscaledSizes gUnscaledSizes;

int scale_for_dpi(int pixels) {
    return MulDiv(pixels, gDpiPercent, 100);
}

void scale_cell_metrics() {
    gFontWidth = round_up_to_even(scale_for_dpi(gUnscaledSizes.fontWidth));
    gFontHeight = scale_for_dpi(gUnscaledSizes.fontHeight);
    gCellWidth = round_up_to_even(scale_for_dpi(gUnscaledSizes.cellWidth));
    gCellHeight = gFontHeight;
    gLineGap = scale_for_dpi(kUnscaledLineGap);
    create_fonts_for_cell_size();
}
