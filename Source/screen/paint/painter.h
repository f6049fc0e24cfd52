// Putting a frame on the screen, drawing only the cells that differ from the frame that is there.
#pragma once

#include "screen/cells/screen_model.h"

// What shapes the pixels besides the cells. When any of it changes, all is painted again.
struct PaintSetup {
    int width = 0; // of the pane, in pixels
    int height = 0;
    int columnWidth = 0;
    int cellHeight = 0;
    int lineGap = 0;
    std::wstring mainFace;
    COLORREF textBackground = 0;
    COLORREF lightBarBackground = 0;
    bool colorEmoji = false;

    bool operator==(const PaintSetup&) const = default;
};

struct PaintedFrame {
    Frame frame;
    PaintSetup setup;
    int rowsDrawn = 0; // by the paint that brought it about
};

// `painted` tells what the device shows, or is empty when that is not known. Afterwards it holds the new frame.
void paint_screen_rows(HDC device, SIZE size, Frame frame, std::optional<PaintedFrame>& painted);

// Neighbouring characters that look alike, and so are drawn in one go.
struct CellRun {
    int column = 0;
    int columns = 0;

    bool operator==(const CellRun&) const = default;
};

// What must be drawn to turn one row into another. An empty `before` differs everywhere.
std::vector<CellRun> changed_runs(const ScreenRow& row, const ScreenRow& before);
