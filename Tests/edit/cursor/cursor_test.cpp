#include "StdLib/scope.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/services.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"
#include "support/editor_test.h"

namespace {

// A pane of 40 columns and 10 rows.
class Cursor : public EditorTest {
protected:
    static void set_lines(int count) { set_text(std::wstring(count - 1, L'\n')); }

    // The line and the row, and the pending error, which is cleared.
    static std::wstring place() {
        const Document& document = *gCurrentDocument;
        return formatted(L"%d@%d%s", document.currentLineNo, document.row, std::exchange(gErrorKey, {}));
    }

    static int column() { return gCurrentDocument->column; }

    const ScopedValue<int> columns_{gScreenCols, 40};
    const ScopedValue<int> step_{gHScrollStep, 10};
    const ScopedValue<int> rows_{gTextRows, 10};
};

TEST_F(Cursor, StepsOverWholeCharacters) {
    set_text(L"a中𠀀e\u0301👨\u200D👩");
    const std::pair<int, int> stops[] = {{0, 0}, {1, 1}, {3, 2}, {5, 4}, {6, 6}, {8, 11}, {9, 12}};
    for (const auto& stop : stops) {
        EXPECT_EQ(std::pair(column(), gCurrentDocument->charIndex), stop);
        cursor_right();
    }
    for (auto stop = std::rbegin(stops); stop != std::rend(stops); ++stop) {
        cursor_left();
        EXPECT_EQ(std::pair(column(), gCurrentDocument->charIndex), *stop);
    }
    cursor_left();
    EXPECT_EQ(place(), L"0@0Cursor/BeginOfLine");
    cursor_right(INT_MAX);
    EXPECT_EQ(place(), L"0@0Cursor/EndOfLine");
    EXPECT_EQ(gCurrentDocument->charIndex, kMaxLineUnits);
}

TEST_F(Cursor, KeepsItsGoalColumnAcrossWideCharacters) {
    set_text(L"abcd\n中文\nabcd");
    cursor_to_column(3);
    cursor_down();
    EXPECT_EQ(column(), 2);
    cursor_down();
    EXPECT_EQ(column(), 3);
}

TEST_F(Cursor, ScrollsSidewaysByAStepOrAScreenful) {
    const std::pair<int, int> columnsAndViews[] = {{39, 0}, {40, 10}, {59, 20}, {10, 10}, {130, 120}, {109, 80}};
    for (const auto& [target, firstShown] : columnsAndViews) {
        cursor_to_column(target);
        EXPECT_EQ(gCurrentDocument->firstShownColumn, firstShown) << target;
    }
}

TEST_F(Cursor, StopsAtThePanesEdgeUnderSoftWrap) {
    gScreenReflow = 1;
    cursor_to_column(38);
    cursor_right(3);
    EXPECT_EQ(std::pair(column(), gRightOverflow), std::pair(38, 1));
    cursor_right();
    EXPECT_EQ(std::pair(column(), gRightOverflow), std::pair(39, -1));
}

TEST_F(Cursor, MovesThroughADocumentWithItsRow) {
    set_lines(100);
    const std::pair<void (*)(), std::wstring_view> moves[] = {
        {[] { cursor_up(); }, L"0@0Cursor/BeginOfFile"},
        {[] { cursor_down(3); }, L"3@3"},
        {cursor_page_up, L"3@3Cursor/BeginOfFile"},
        {cursor_page_down, L"12@3"},
        {[] { cursor_down(20); }, L"32@9"},
        {[] { cursor_to_line(25); }, L"25@2"},
        {[] { run(L"[scrollup -3]"); }, L"28@2"},
        {[] { run(L"[scrolldown -3]"); }, L"25@2"},
        {[] { cursor_up(5); }, L"20@0"},
        {[] { center_cursor_line(); }, L"20@5"},
        {cursor_page_up, L"11@5"},
        {[] { cursor_to_line(90); }, L"90@5"},
        {cursor_page_down, L"99@8Cursor/EndOfFile"},
        {[] { cursor_up(2); }, L"97@6"},
        {[] { center_cursor_line(); }, L"97@6"},
        {[] { run(L"[top]"); }, L"0@0"},
        {[] { cursor_down(1000); }, L"99@9"},
        {[] { cursor_down(); }, L"99@8Cursor/EndOfFile"},
        {[] { cursor_to_line(2); }, L"2@2"},
        {[] { cursor_to_line(1000); }, L"99@5"},
    };
    for (const auto& [move, expected] : moves) {
        move();
        ASSERT_EQ(place(), expected);
    }
    set_lines(4);
    run(L"[bottom]");
    EXPECT_EQ(place(), L"3@3");
}

TEST_F(Cursor, ScrollsTheTextUnderAFixedRowAndLeavesFormModeEvenWhereNothingMoves) {
    set_lines(20);
    cursor_down(10);
    run(L"[up 5]");
    ASSERT_EQ(place(), L"5@4");
    const std::pair<std::wstring_view, std::wstring_view> scrolls[] = {
        {L"[scrollup 3]", L"8@4"}, {L"[scrolldown 10]", L"4@4"}, {L"[scrollup 100]", L"4@3"},
        {L"[scrolldown]", L"3@3"}, {L"[scrollup 2]", L"5@3"},
    };
    for (const auto& [macro, expected] : scrolls) {
        run(macro);
        EXPECT_EQ(place(), expected) << printable(macro);
    }
    const ScopedValue noAutoForm(gAutoForm, false);
    set_text(L"┌──┐\n│ab│\n└──┘");
    run(L"[down][right][force form][scrollup 5]");
    ASSERT_EQ(place(), L"1@0");
    run(L"[force form]");
    ASSERT_TRUE(in_form_mode());
    run(L"[scrollup 5]");
    EXPECT_EQ(place(), L"1@0");
    EXPECT_FALSE(in_form_mode());
}

TEST_F(Cursor, GoesToTheNextParagraphOrTheEndOfThisOne) {
    set_text(L"aa\nbb\n\n\ncc\ndd");
    const struct {
        LineNo from;
        std::wstring_view macro;
        std::wstring_view expected;
    } cases[] = {
        {0, L"[goto next paragraph]", L"4@4"},
        {1, L"[goto end paragraph]", L"1@1"},
        {0, L"[goto end paragraph]", L"1@1"},
        {4, L"[goto next paragraph]", L"4@4Edit/NotFoundSpecLine"},
        {5, L"[goto end paragraph]", L"5@5Edit/NotFoundSpecLine"},
    };
    for (const auto& [from, macro, expected] : cases) {
        SCOPED_TRACE(std::wstring(macro));
        cursor_to_line(from);
        const std::wstring error = run(macro);
        EXPECT_EQ(place() + error, expected);
    }
}

TEST_F(Cursor, PassesOverProtectedLinesButNotOffTheText) {
    set_text(L"~a\nb\n~c\n~d\ne\n~f");
    EXPECT_EQ(run(L"[set protectword ~ red *][top]"), L"");
    EXPECT_EQ(place(), L"1@1");
    cursor_down();
    EXPECT_EQ(place(), L"4@4");
    run(L"[bottom]");
    EXPECT_EQ(place(), L"4@4");
    cursor_up(2);
    cursor_up();
    EXPECT_EQ(place(), L"0@0");
}

TEST_F(Cursor, ARestoredPlaceIsHeldWithinTheDocument) {
    set_lines(50);
    cursor_to_line(40);
    cursor_to_column(45);
    const SavedCursor saved = save_cursor();
    set_lines(3);
    restore_cursor(saved);
    EXPECT_EQ(place(), L"2@2");
    EXPECT_EQ(std::pair(column(), gCurrentDocument->firstShownColumn), std::pair(45, 10));
}

// `column` counts display columns and `gotochar` characters, from 1. Without a number `column` reports the line's
// start, where `gotochar` just goes.
TEST_F(Cursor, GoesToANumberedColumnOrCharacter) {
    const std::pair<std::wstring_view, std::wstring_view> moves[] = {
        {L"[column 3]", L"2,1"},           {L"[gotochar 3]", L"4,2"},
        {L"[gotochar 9]", L"11,8"},        {L"[column]", L"0,0Cursor/BeginOfLine"},
        {L"[end line][gotochar]", L"0,0"},
    };
    for (const auto& [macro, expected] : moves) {
        set_text(L"甲乙丙d");
        const std::wstring error = run(macro);
        EXPECT_EQ(formatted(L"%d,%d%s", column(), gCurrentDocument->charIndex, error), expected) << printable(macro);
    }
}

TEST_F(Cursor, FindsTheTabStopsAroundIt) {
    struct Case {
        TabStops stops;
        int column, previous, next;
    };
    const TabStops list{true, {4, 9}};
    const TabStops regular{true, {2}, 5};
    const Case cases[] = {
        {{}, 0, -8, 8},    {{}, 8, 0, 16},     {{false, {4}}, 9, 8, 16}, {list, 2, 0, 4},     {list, 9, 4, 16},
        {list, 12, 9, 16}, {list, 20, 16, 24}, {regular, 1, 0, 2},       {regular, 7, 2, 12}, {regular, 13, 12, 17},
    };
    for (const Case& tabs : cases) {
        const ScopedValue stops(gTabStops, tabs.stops);
        cursor_to_column(tabs.column);
        EXPECT_EQ(std::pair(previous_tab_column(), next_tab_column()), std::pair(tabs.previous, tabs.next));
    }
}

TEST_F(Cursor, TheCaretAndTheStatusBarShowTheMode) {
    const ScopedValue height(gCellHeight, 18);
    run(L"[insert mode]");
    EXPECT_EQ(caret_shape(), CaretShape(1, 17));
    run(L"[insert toggle]");
    EXPECT_EQ(caret_shape(), CaretShape(12, 17));
    EXPECT_EQ(cursor_mode_text(), L"取代");
    run(L"[set cursorheight 3][set cursortoggle on][insert toggle]");
    EXPECT_EQ(caret_shape(), CaretShape(14, 16));
    run(L"[cursor off]");
    EXPECT_EQ(caret_shape(), std::nullopt);
    EXPECT_EQ(cursor_mode_text(), L"");
    run(L"[cursor on][set readonly on]");
    EXPECT_EQ(cursor_mode_text(), L"唯讀");
}

TEST_F(Cursor, APopupOpensBelowTheCaretWhereverTheViewIsScrolled) {
    const ScopedValue width(gCellWidth, 20);
    const ScopedValue height(gCellHeight, 18);
    const ScopedValue gap(gLineGap, 2);
    set_lines(20);
    POINT origin{};
    ClientToScreen(gEditWindow, &origin);
    const auto point_in_pane = [&] {
        const POINT point = caret_screen_point();
        return std::pair(point.x - origin.x, point.y - origin.y);
    };
    cursor_to_line(3);
    cursor_to_column(5);
    EXPECT_EQ(point_in_pane(), std::pair(50L, 80L));
    cursor_to_column(45);
    ASSERT_EQ(gCurrentDocument->firstShownColumn, 10);
    EXPECT_EQ(point_in_pane(), std::pair(350L, 80L));

    // A grid made smaller shows the cursor on its last row.
    {
        const ScopedValue shrunk(gTextRows, 2);
        EXPECT_EQ(point_in_pane(), std::pair(350L, 40L));
    }

    run(L"[cursor command]'e 中文'");
    EXPECT_EQ(point_in_pane(), std::pair(60L, 20L * (10 - 3) + 9));
}

TEST_F(Cursor, ThePositionIsShortenedToFitItsField) {
    set_lines(10000);
    const std::tuple<int, int, std::wstring_view> cases[] = {
        {999, 150, L"Ln 999  Col 150  Ch 150"},
        {1000, 150, L"1000 / 150 / 150"},
        {1000, 20, L"Ln 1000  Col 20  Ch 20"},
        {10000, 1, L"10000 / 1 / 1"},
    };
    for (const auto& [lineNumber, columnNumber, expected] : cases) {
        cursor_to_line(lineNumber - 1);
        cursor_to_column(columnNumber - 1);
        EXPECT_EQ(cursor_position_text(), expected);
    }
}

} // namespace
