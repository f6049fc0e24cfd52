#include "StdLib/scope.h"
#include "edit/cursor/tab_stops.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/display_settings.h"
#include "screen/screen_test.h"

namespace {

using DisplaySettings = ScreenTest;
using testing::ElementsAre;

const KeptGlobals kKept(gTabStops, gWindowState);

TEST_F(DisplaySettings, SetDisplayChangesTheGridAndTheCells) {
    const struct {
        std::wstring value;
        std::tuple<int, int, int, int> expected; // columns, rows, cell width, row pitch
        std::wstring error = {};
    } cases[] = {
        {L"10 5", {20, 10, 16, 18}},
        {L"50+50 * 21 31", {100, 10, 22, 36}},
        {L"smallfont", {106, 45, 12, 12}},
        {L"XLargeFont", {53, 20, 24, 27}},
        {L"600 25", {80, 30, 16, 18}, L"Edit/SetDisplay"},
        {L"0 25", {80, 30, 16, 18}, L"Edit/SetDisplay"},
        {L"80 25 99999 99999", {80, 30, 16, 18}, L"Edit/SetDisplay"},
        {L"minwindow", {80, 25, 16, 18}}, // the window grows its menu bar onto a second line
        {L"minwindow][set display 80 30][set display MinWindow", {80, 30, 16, 18}}, // already small
    };
    for (const auto& [value, expected, error] : cases) {
        SCOPED_TRACE(printable(value));
        ASSERT_EQ(run(L"[set display restore][set display middlefont][set display 80 30 16 16]"), L"");
        EXPECT_EQ(run(L"[set display " + value + L"]"), error);
        EXPECT_EQ(std::tuple(gScreenCols, gTotalRows, gCellWidth, row_pitch()), expected);
        RECT pane{};
        GetClientRect(gEditWindow, &pane);
        const std::pair<int, int> held(pane.right / column_width(), pane.bottom / row_pitch());
        EXPECT_EQ(held, std::pair(gScreenCols, gTotalRows)) << "the window holds the grid";
    }
}

TEST_F(DisplaySettings, AProfileRunAtStartLeavesTheWindowItsSize) {
    const ScopedValue normal(gWindowState, WindowState::Normal);
    RECT before{};
    GetWindowRect(gMainWindow, &before);
    {
        const ScopedValue starting(gStartupComplete, false);
        EXPECT_EQ(run(L"[set display 100 30]"), L"");
    }
    RECT after{};
    GetWindowRect(gMainWindow, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(DisplaySettings, AMinimisedWindowIsRestoredToHoldTheGrid) {
    const ScopedValue normal(gWindowState, WindowState::Normal);
    ShowWindow(gMainWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(gMainWindow));
    EXPECT_EQ(run(L"[set display 90 28]"), L"");
    EXPECT_FALSE(IsIconic(gMainWindow));
    RECT pane{};
    GetClientRect(gEditWindow, &pane);
    const std::pair<int, int> held(pane.right / column_width(), pane.bottom / row_pitch());
    EXPECT_EQ(held, std::pair(90, 28));
    EXPECT_EQ(std::pair(gScreenCols, gTotalRows), std::pair(90, 28));
}

TEST_F(DisplaySettings, WhileSplitEachPaneKeepsTheColumnsItHolds) {
    const ScopeExit unsplit([] { run(L"[zoom window]"); });
    ASSERT_EQ(run(L"[split screen v]"), L"");
    const int columns = gScreenCols;
    EXPECT_EQ(run(L"[set display 100 30]"), L"");
    EXPECT_EQ(gScreenCols, columns);
}

TEST_F(DisplaySettings, TheFontGrowsAndShrinksWithinLimits) {
    run(L"[font.larger]");
    EXPECT_EQ(gCellWidth, 20);
    run(L"[repeat 30][font.larger][end]");
    EXPECT_EQ(std::tuple(gCellWidth, gCellHeight, gLineGap), std::tuple(64, 64, 8));
    run(L"[repeat 30][font.smaller][end]");
    EXPECT_EQ(std::tuple(gCellWidth, gCellHeight, gLineGap), std::tuple(10, 10, 2));
}

TEST_F(DisplaySettings, ColoursAreNamesNumbersOrThoseOfTheText) {
    run(L"[set color text #102030 0x0a0B0c][set basiccolor 2 1 1+1 3]");
    const std::pair<std::wstring, ColorPair> cases[] = {
        {L"red+ Black", {RGB(230, 0, 0), 0}},
        {L"blue green", {RGB(0, 0, 160), RGB(1, 2, 3)}},
        {L"* *", {RGB(0x10, 0x20, 0x30), RGB(10, 11, 12)}},
        {L"#FFx0FF white+", {RGB(255, 0, 255), RGB(255, 255, 255)}},
    };
    for (const auto& [words, colors] : cases) {
        EXPECT_EQ(run(L"[set color Mark " + words + L"]"), L"");
        EXPECT_EQ(gAreaColors.mark, colors) << printable(words);
    }
    EXPECT_EQ(run(L"[set color mark pink red]"), L"Edit/ColorError");
    EXPECT_EQ(run(L"[set color floor red red]"), L"Process/NoSuchSet");
    EXPECT_EQ(run(L"[set color mark red]"), L"Process/NoSuchSet");
    EXPECT_FALSE(gAreaColors.mark.fg == RGB(160, 0, 0));
}

TEST_F(DisplaySettings, TabStopsAreAListOrAStep) {
    EXPECT_EQ(run(L"[set tabs 5 +4]"), L"");
    EXPECT_EQ(std::tuple(gTabStops.on, gTabStops.columns, gTabStops.step), std::tuple(true, std::vector{4}, 4));
    run(L"[set tabs 1 5  9]");
    EXPECT_THAT(gTabStops.columns, ElementsAre(4, 8));
    EXPECT_EQ(gTabStops.step, 0);
    run(L"[set tabs 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22]");
    EXPECT_EQ(gTabStops.columns.back(), 20);
    for (const std::wstring bad : {L"4", L"9 5", L"5 5", L"0 5", L"5 +x"}) {
        run(L"[set tabs on]");
        EXPECT_EQ(run(L"[set tabs " + bad + L"]"), L"Edit/TabError") << printable(bad);
        EXPECT_FALSE(gTabStops.on);
    }
}

} // namespace
