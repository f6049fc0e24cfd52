// The size in pixels of a character cell and of the fonts that fill it. A cell is double-width: two columns.
#pragma once

constexpr int kDefaultFontSize = 18;

// What the fonts are made for. Normally the same as the cell.
extern int gFontWidth;
extern int gFontHeight;

extern int gCellWidth; // even
extern int gCellHeight;
// Left free between two rows.
extern int gLineGap;

inline int column_width() {
    return gCellWidth / 2;
}

inline int row_pitch() {
    return gCellHeight + gLineGap;
}

// 100 while the process is not DPI-aware.
extern int gDpiPercent;

// Pixels at 96 DPI, scaled for the monitor.
int scale_for_dpi(int pixels);

struct UnscaledSizes {
    int fontWidth = kDefaultFontSize;
    int fontHeight = kDefaultFontSize;
    int cellWidth = kDefaultFontSize;
};

// The sizes at 96 DPI, as the settings keep them.
extern UnscaledSizes gUnscaledSizes;

// Sets the sizes of fonts, cell and gap from gUnscaledSizes, and remakes the fonts.
void scale_cell_metrics();

constexpr int round_up_to_even(int value) {
    return (value + 1) & ~1;
}
