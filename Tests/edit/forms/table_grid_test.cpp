#include "StdLib/scope.h"
#include "edit/services.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/refresh.h"
#include "screen/panes/scroll_bar.h"
#include "support/editor_test.h"

namespace {

class TableGrids : public EditorTest {
protected:
    const ScopedValue<bool> dragOn{gGridDragOn, true};

    // The middle of a column's border glyph, and of a row.
    static int x_at(int column) { return column * column_width(); }
    static int y_at(int row) { return gCellHeight / 2 + row * row_pitch(); }
};

constexpr std::wstring_view kTable = L"┌──┬──┐\n│    │    │\n├──┼──┤\n│    │    │\n└──┴──┘";

TEST_F(TableGrids, CellsSideBySideShareTheirLines) {
    set_text(kTable);
    rebuild_table_grids();
    ASSERT_EQ(gTableGrids.size(), 1u);
    const TableGrid& grid = gTableGrids[0];
    EXPECT_EQ(grid.cells.size(), 4u);
    EXPECT_EQ(grid.across.size(), 3u);
    EXPECT_EQ(grid.down.size(), 3u);
    EXPECT_EQ(grid.height, 5);
    EXPECT_EQ(grid.width, 14);
}

TEST_F(TableGrids, TheMouseFindsTheKindOfLineUnderIt) {
    set_text(kTable);
    rebuild_table_grids();
    const struct {
        int x, y;
        GridHitKind kind;
    } cases[] = {
        {x_at(7), y_at(1), GridHitKind::InnerDown},
        {x_at(7) + 2, y_at(3), GridHitKind::InnerDown},
        {x_at(13), y_at(1), GridHitKind::RightBorder},
        {x_at(4), y_at(2), GridHitKind::InnerAcross},
        {x_at(4), y_at(4) - 2, GridHitKind::Bottom},
        {x_at(13) - 4, y_at(4) + 2, GridHitKind::Corner},
        {x_at(4), y_at(0), GridHitKind::None},
        {x_at(1), y_at(1), GridHitKind::None},
        {x_at(4), y_at(1), GridHitKind::None},
        {x_at(30), y_at(1), GridHitKind::None},
        {x_at(13) + 3, y_at(4) + 3, GridHitKind::Corner},
        {x_at(13) + 4, y_at(4) + 3, GridHitKind::None},
    };
    for (const auto& [x, y, kind] : cases)
        EXPECT_EQ(hit_test_table_line(x, y), kind) << x << "," << y;
    const ScopedValue off(gGridDragOn, false);
    EXPECT_EQ(hit_test_table_line(x_at(7), y_at(1)), GridHitKind::None);
    rebuild_table_grids();
    EXPECT_TRUE(gTableGrids.empty());
}

TEST_F(TableGrids, ATableThatBeganAboveThePaneIsStillFound) {
    set_text(kTable);
    run(L"[line 3]");
    gCurrentDocument->row = 0;
    rebuild_table_grids();
    ASSERT_EQ(gTableGrids.size(), 1u);
    EXPECT_EQ(gTableGrids[0].topRow, -2);
    EXPECT_EQ(hit_test_table_line(x_at(7), y_at(1)), GridHitKind::InnerDown);
}

// Beside it, a table that began lower still is found first: the walk goes on up to the top of the taller one, whose
// cells that table's lines do not hold.
TEST_F(TableGrids, EveryTableThatBeganAboveThePaneIsFound) {
    set_text(L"┌──┬──┐\n│    │    │\n│    │    │  ┌──┐\n│    │    │  │    │\n│    │    │  │    │\n"
             L"└──┴──┘  └──┘");
    run(L"[line 4]");
    gCurrentDocument->row = 0;
    rebuild_table_grids();
    ASSERT_EQ(gTableGrids.size(), 2u);
    EXPECT_EQ(gTableGrids[0].topRow, -1);
    EXPECT_EQ(gTableGrids[1].topRow, -3);
    EXPECT_EQ(hit_test_table_line(x_at(7), y_at(1)), GridHitKind::InnerDown);
    EXPECT_EQ(hit_test_table_line(x_at(23), y_at(1)), GridHitKind::RightBorder);
    // Opening inside box lines, the walk ends at the first line above without any.
    set_text(L"┌──┐\n│    │\n└──┘\ntext\n┌──┐\n│    │\n│    │\n└──┘");
    run(L"[line 7]");
    gCurrentDocument->row = 0;
    rebuild_table_grids();
    ASSERT_EQ(gTableGrids.size(), 1u);
    EXPECT_EQ(gTableGrids[0].topRow, -2);
}

// The scroll bar brings a table into view: its lines can be dragged before any key.
TEST_F(TableGrids, AScrollFindsTheTablesNowShown) {
    std::wstring text;
    for (int line = 0; line < 200; ++line)
        text += L"x\n";
    set_text(text + std::wstring(kTable));
    rebuild_table_grids();
    ASSERT_TRUE(gTableGrids.empty());
    on_vertical_scroll(SB_BOTTOM, 0);
    EXPECT_EQ(gTableGrids.size(), 1u);
}

TEST_F(TableGrids, HoveringFreezesNothing) {
    set_text(kTable);
    rebuild_table_grids();
    EXPECT_EQ(hit_test_table_line(x_at(7), y_at(1)), GridHitKind::InnerDown);
    EXPECT_FALSE(gGridFrozen);
    run(L"[down][right][right]\"x\"");
    rebuild_table_grids();
    EXPECT_EQ(gTableGrids.size(), 1u);
}

// A file just opened, or a pane scrolled or resized, shows its tables without a key having been pressed.
TEST_F(TableGrids, EveryScreenRefreshFindsTheTablesShown) {
    set_text(kTable);
    gTableGrids.clear();
    refresh_screen();
    EXPECT_EQ(hit_test_table_line(x_at(7), y_at(1)), GridHitKind::InnerDown);
}

} // namespace
