// Drawing one run of cells. It is put together in a bitmap one row high and then copied, so nothing flickers.
#pragma once

#include "StdLib/handles.h"
#include "screen/cells/screen_model.h"

// The colours of a cell once its highlights are worked in.
ColorPair shown_colors(ColorPair colors, std::uint8_t highlights);

// An empty or inverted rectangle draws nothing.
void fill_rectangle(HDC device, const RECT& rectangle, COLORREF color);

class RunDrawer {
public:
    RunDrawer(HDC device, int columns);

    // The cells share their look, and begin with a whole character.
    void draw_cell_run(int column, int row, std::span<const ScreenCell> cells);

private:
    void draw_text(std::span<const ScreenCell> cells, ColorPair colors);
    void draw_control_box(const RECT& box, ColorPair colors);
    void draw_decorations(std::span<const ScreenCell> cells, int width);

    HDC device_;
    GdiObject<HBITMAP> bitmap_;
    MemoryDc strip_;
    Selection bitmapSelected_;
};
