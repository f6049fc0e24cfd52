#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"
#include "support/editor_test.h"

namespace {

using MouseCell = EditorTest;

// Puts the mouse on a pixel of the pane, and tells the row and column that macros see there.
std::wstring at_pixel(int x, int y) {
    POINT point{x, y};
    ClientToScreen(gEditWindow, &point);
    SetCursorPos(point.x, point.y);
    return EditorTest::value(L"%MouseRow") + L"," + EditorTest::value(L"%MouseCol");
}

TEST_F(MouseCell, CountsRowsAndColumnsFromOneAndIsZeroBesideTheGrid) {
    const int row = row_pitch();
    const int column = column_width();
    EXPECT_EQ(at_pixel(0, 0), L"1,1");
    EXPECT_EQ(at_pixel(3 * column - 1, 2 * row), L"3,3");
    EXPECT_EQ(at_pixel(gScreenCols * column - 1, gTotalRows * row - 1),
              std::to_wstring(gTotalRows) + L"," + std::to_wstring(gScreenCols));
    EXPECT_EQ(at_pixel(gScreenCols * column, gTotalRows * row), L"0,0");
    EXPECT_EQ(at_pixel(-1, -1), L"0,0");
}

} // namespace
