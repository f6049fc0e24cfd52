#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/settings/message_row.h"
#include "edit/services.h"
#include "output/services.h"
#include "screen/app/main_window.h"
#include "screen/bars/file_name_bar.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"
#include "screen/panes/mouse_state.h"
#include "screen/panes/pane.h"
#include "screen/panes/scroll_bar.h"
#include "support/editor_state.h"
#include "support/editor_test.h"

namespace {

class Panes : public EditorTest {
protected:
    ~Panes() override { run(L"[zoom window]"); }
};

TEST_F(Panes, SplitAlternatesAndZoomGoesBackToOne) {
    set_text(L"one");
    EXPECT_EQ(value(L"%WindowType"), L"FULL");
    EXPECT_EQ(run(L"[zoom window]"), L"");
    EXPECT_EQ(value(L"%WindowType"), L"FULL");
    for (const auto& [macro, type] :
         std::initializer_list<std::pair<std::wstring_view, std::wstring_view>>{{L"[split screen]", L"LEFT"},
                                                                                {L"[split screen]", L"UP"},
                                                                                {L"[split screen h]", L"UP"},
                                                                                {L"[split screen v]", L"LEFT"},
                                                                                {L"[next window]", L"RIGHT"},
                                                                                {L"[zoom window]", L"FULL"}}) {
        SCOPED_TRACE(printable(macro));
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(value(L"%WindowType"), type);
    }
    EXPECT_EQ(value(L"%InSplitWindow"), L"0");
}

// A cursor beyond the narrower pane stays on its column, and the pane scrolls to it; only one pane sends it back.
TEST_F(Panes, SplittingKeepsTheCursorsColumn) {
    const int wide = gScreenCols;
    set_text(std::wstring(wide, L'x'));
    const int column = wide - 4;
    run(concat(L"[column ", std::to_wstring(column), L"]"));
    ASSERT_EQ(run(L"[split screen v]"), L"");
    ASSERT_LT(gScreenCols, column);
    EXPECT_EQ(value(L"%Column"), std::to_wstring(column));
    EXPECT_EQ(run(L"[split screen h][zoom window]"), L"");
    EXPECT_EQ(value(L"%Column"), std::to_wstring(column));
}

// While the side-show panel stands in the second pane, the split neither flips nor moves the panel.
TEST_F(Panes, TheSideShowPanelHoldsTheSplit) {
    set_text(L"one");
    const ScopedValue panel(gSideShowOpen, true);
    EXPECT_EQ(run(L"[split screen v]"), L"");
    EXPECT_EQ(value(L"%WindowType"), L"LEFT");
    EXPECT_EQ(run(L"[split screen][split screen h]"), L"");
    EXPECT_EQ(value(L"%WindowType"), L"LEFT");
}

// The bar's up button beside a listing lists the folder above the listed one, whatever folder is current.
TEST_F(Panes, TheFileNameBarsUpButtonListsTheParentFolder) {
    write_file(L"up\\inner\\a.txt", "a");
    ASSERT_EQ(run(concat(L"[dir ", path(L"up\\inner"), L"]")), L"");
    ASSERT_TRUE(file_name_bar_shown());
    InvalidateRect(gFileNameBar, nullptr, FALSE);
    UpdateWindow(gFileNameBar);
    RECT bar{};
    GetClientRect(gFileNameBar, &bar);
    const int pitch = bar.bottom + 1; // a button and the gap after it
    SendMessageW(gFileNameBar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.right - 2 * pitch + 3, 5));
    EXPECT_TRUE(line_text(*gCurrentDocument, 0).starts_with(path(L"up") + L"\\"))
        << printable(line_text(*gCurrentDocument, 0));
}

// Split, type, next window, open another file, zoom: each pane kept its own cursor.
TEST_F(Panes, EachPaneKeepsItsCursor) {
    write_file(L"b.txt", "b1\r\nb2\r\n");
    set_text(L"a1\na2\na3");
    Document& a = *gCurrentDocument;
    run(L"[split screen][down][down]'x'");
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(gCurrentDocument, &a);
    EXPECT_EQ(value(L"%Line"), L"1");
    run(L"[down]");
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(value(L"%Line"), L"3");
    EXPECT_EQ(value(L"%Column"), L"2");
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(value(L"%Line"), L"2");
    open_document(path(L"b.txt"));
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(gCurrentDocument, &a);
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(file_name_of(gCurrentDocument->fileName), L"b.txt");
    EXPECT_EQ(run(L"[zoom window]"), L"");
    EXPECT_EQ(file_name_of(gCurrentDocument->fileName), L"b.txt");
    EXPECT_EQ(text_of(a), L"a1\na2\nxa3");
}

TEST_F(Panes, UnderAutosyncTheWheelScrollsTheOtherPaneToo) {
    std::wstring lines;
    for (int i = 1; i <= 20; ++i)
        lines += formatted(L"%d\n", i);
    set_text(lines);
    run(L"[split screen][next window]");
    EditPane& other = *other_pane();
    RECT client{};
    GetClientRect(gMainWindow, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(gMainWindow, &middle);
    SetCursorPos(middle.x, middle.y);
    const auto turn = [](int delta) {
        SendMessageW(gMainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(0, 0));
        pump_messages();
    };
    turn(-WHEEL_DELTA);
    EXPECT_EQ(other.cursor.lineNo, 0); // AUTOSYNC is off
    run(L"[set autosync on]");
    turn(-WHEEL_DELTA);
    EXPECT_EQ(other.cursor.lineNo, 3);
    EXPECT_EQ(other.cursor.row, 0);
    turn(WHEEL_DELTA);
    turn(WHEEL_DELTA);
    EXPECT_EQ(other.cursor.lineNo, 0);
    run(L"[set autosync off]");
}

// The other pane's place may be gone after edits in this one, or its document closed.
TEST_F(Panes, OtherPaneSurvivesLostLinesAndAClosedDocument) {
    write_file(L"b.txt", "b1\r\n");
    set_text(L"1\n2\n3\n4\n5\n6\n7\n8");
    run(L"[bottom][split screen][next window][top]");
    run(L"[do %i=0;%i<7;%i=%i+1][delete line][end]");
    EXPECT_EQ(text(), L"8");
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(value(L"%Line"), L"1");
    open_document(path(L"b.txt"));
    EXPECT_EQ(run(L"[next window]"), L"");
    Document* left = gCurrentDocument;
    EXPECT_EQ(run(L"[next window][q]"), L"");
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_TRUE(is_open(gCurrentDocument));
    EXPECT_EQ(gCurrentDocument, left);
}

// A command typed in one pane opens a file there; the other pane's cursor is still in the text.
TEST_F(Panes, APaneGoesBackToTheTextWhereItsCursorWas) {
    write_file(L"b.txt", "b1\r\n");
    set_text(L"a1");
    run(L"[split screen][end line][next window]");
    press(L"c-o");
    type(path(L"b.txt") + L"\n");
    EXPECT_EQ(file_name_of(gCurrentDocument->fileName), L"b.txt");
    EXPECT_EQ(run(L"[next window]"), L"");
    press(L"x");
    EXPECT_EQ(text(), L"a1x");
}

TEST_F(Panes, NextWindowUnsplitGoesToTheNextDocument) {
    write_file(L"b.txt", "b1\r\n");
    set_text(L"a");
    Document& a = *gCurrentDocument;
    open_document(path(L"b.txt"));
    EXPECT_EQ(run(L"[next window]"), L"");
    EXPECT_EQ(gCurrentDocument, &a);
}

TEST(MouseKeys, ComeFromTheButtonsHeld) {
    struct Case {
        MouseButtons buttons;
        KeyCode press;
        KeyCode drag;
        KeyCode dragEnd;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{.left = true}, kMouseLeft, kMouseLeftDrag, kMouseLeftDragEnd},
             {{.right = true}, kMouseRight, kMouseRightDrag, kMouseRightDragEnd},
             {{.middle = true}, kMouseMiddle, kMouseMiddleDrag, kMouseMiddleDragEnd},
             {{.left = true, .middle = true, .right = true}, kMouseAllButtons, kMouseLeftDrag, kMouseLeftDragEnd},
             {{.left = true, .middle = true}, kMouseLeftAndMiddle, kMouseLeftDrag, kMouseLeftDragEnd},
             {{.left = true, .right = true}, kMouseLeftAndRight, kMouseLeftDrag, kMouseLeftDragEnd},
             {{.middle = true, .right = true}, kMouseMiddleAndRight, kMouseRightDrag, kMouseRightDragEnd},
             {{}, 0, 0, 0}}) {
        EXPECT_EQ(press_key_code(c.buttons), c.press);
        EXPECT_EQ(drag_key_code(c.buttons), c.drag);
        EXPECT_EQ(drag_end_key_code(c.buttons), c.dragEnd);
    }
    EXPECT_EQ(double_click_key_code(WM_RBUTTONDBLCLK), kMouseRightTwice);
}

TEST(ScrollBar, PlacesTheThumbAndTakesItBack) {
    struct Case {
        LineNo lineNo;
        LineNo lineCount;
        int position;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 1, 0}, {0, 100, 0}, {99, 100, 100}, {98, 100, 89}, {49, 100, 45}, {1, 2, 100}, {5, 0, 0}})
        EXPECT_EQ(scroll_position_of_line(c.lineNo, c.lineCount), c.position) << c.lineNo << " of " << c.lineCount;
    EXPECT_EQ(line_of_scroll_position(0, 1000), 0);
    EXPECT_EQ(line_of_scroll_position(45, 1000), 500);
    EXPECT_GE(line_of_scroll_position(90, 1000), 1000);
}

TEST_F(Panes, ScrollBarMovesTheCursor) {
    std::wstring lines;
    for (int n = 1; n <= 300; ++n)
        lines += std::to_wstring(n) + L"\n";
    set_text(lines);
    on_vertical_scroll(SB_BOTTOM, 0);
    EXPECT_EQ(value(L"%Line"), L"301");
    on_vertical_scroll(SB_THUMBPOSITION, 45);
    EXPECT_EQ(value(L"%Line"), L"151");
    on_vertical_scroll(SB_TOP, 0);
    on_vertical_scroll(SB_LINEUP, 0);
    EXPECT_EQ(value(L"%Line"), L"1");
    on_vertical_scroll(SB_LINEDOWN, 0);
    EXPECT_EQ(value(L"%Line"), L"2");
}

// The bar's moves, but a line down, take the cursor out of the cell it was in, and so out of the form.
TEST_F(Panes, ScrollBarMovesLeaveTheForm) {
    std::wstring lines;
    for (int n = 1; n <= 300; ++n)
        lines += n == 150 ? L"┌──┬──┐\n│甲  │乙  │\n└──┴──┘\n" : std::to_wstring(n) + L"\n";
    for (const int request : {SB_LINEUP, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION, SB_TOP, SB_BOTTOM}) {
        set_text(lines);
        run(L"[line 151][column 3][table_enter]");
        ASSERT_TRUE(in_form_mode());
        on_vertical_scroll(request, 45);
        EXPECT_FALSE(in_form_mode()) << request;
    }
}

TEST(TabLayout, ScrollsAndKeepsTheCurrentTabInView) {
    const std::vector<int> widths(20, 60); // each tab is 16 + 60 + 16 wide
    const TabLayout all = lay_out_tabs(widths, 0, 0, 2000, 30, 60);
    EXPECT_FALSE(all.overflow);
    EXPECT_EQ(all.tabs[1].left, 92);
    const TabLayout some = lay_out_tabs(widths, 0, 19, 500, 30, 60);
    EXPECT_TRUE(some.overflow);
    EXPECT_FALSE(some.currentFits);
    EXPECT_EQ(some.tabs[19].width, 0);
    const int first = first_tab_showing(widths, 0, 19, 500, 30, 60);
    EXPECT_GT(first, 0);
    EXPECT_TRUE(lay_out_tabs(widths, first, 19, 500, 30, 60).currentFits);
    EXPECT_FALSE(lay_out_tabs(widths, first - 1, 19, 500, 30, 60).currentFits);
    EXPECT_TRUE(lay_out_tabs(widths, 3, 0, 2000, 30, 60).overflow); // tabs are scrolled away on the left
    EXPECT_EQ(first_tab_showing(widths, 5, 2, 500, 30, 60), 2);
}

} // namespace

namespace {

class Mouse : public EditorTest {
protected:
    ~Mouse() override { gMouse = {}; }

    static void point_at(int column, int row, bool dragging) {
        gMouse.cell = gMouse.eventCell = {column, row};
        gMouse.dragging = gMouse.eventDragging = dragging;
    }
};

TEST_F(Mouse, ClickOnEitherHalfOfAWideCharacterTakesItsStart) {
    set_text(L"甲乙丙\n丁戊");
    for (const auto& [column, row, line, index] :
         std::initializer_list<std::tuple<int, int, const wchar_t*, const wchar_t*>>{
             {2, 0, L"1", L"2"}, {3, 0, L"1", L"2"}, {3, 1, L"2", L"2"}, {0, 5, L"2", L"2"}}) {
        point_at(column, row, false);
        EXPECT_EQ(run(L"[goto mouse]"), L"");
        EXPECT_EQ(value(L"%Line"), line);
        EXPECT_EQ(value(L"%CharNdx"), index);
    }
}

// In a form a click goes to the cell under it with AUTOFORM on, and leaves the form with it off.
TEST_F(Mouse, AClickInAFormFollowsAutoform) {
    for (const bool autoform : {true, false}) {
        gAutoForm = autoform;
        set_text(L"┌──┬──┐\n│甲  │乙  │\n└──┴──┘");
        run(L"[line 2][column 3][table_enter]");
        ASSERT_EQ(value(L"%Field"), L"1");
        point_at(9, 1, false);
        EXPECT_EQ(run(L"[goto mouse]"), L"");
        EXPECT_EQ(in_form_mode(), autoform);
        EXPECT_EQ(value(L"%Column"), L"9");
        if (autoform) {
            EXPECT_EQ(value(L"%Field"), L"2");
        }
    }
}

TEST_F(Mouse, DragMarksFromTheClickAndScrollsPastTheEdge) {
    std::wstring lines = L"甲乙丙\n";
    for (int n = 0; n < 300; ++n)
        lines += L"丁戊\n";
    set_text(lines);
    point_at(2, 0, false);
    run(L"[goto mouse]");
    point_at(2, 1, true);
    EXPECT_EQ(run(L"[goto mouse][mark dragchar]"), L"");
    EXPECT_EQ(value(L"%MarkType"), L"CHARMARK");
    EXPECT_EQ(gCurrentMark->firstLineNo, 0);
    EXPECT_EQ(gCurrentMark->firstIndex, 1);
    EXPECT_EQ(gCurrentMark->lastLineNo, 1);
    point_at(2, gTextRows + 3, true);
    for (int move = 1; move <= 3; ++move) {
        EXPECT_EQ(run(L"[goto mouse][mark dragchar]"), L"");
        EXPECT_EQ(gCurrentDocument->currentLineNo, gTextRows - 1 + move);
        EXPECT_EQ(gCurrentMark->firstLineNo, 0);
    }
}

TEST_F(Mouse, OnlyAClickRunsTheMacroOfAnEntryMarker) {
    const ScopeExit off([this] { run(L"[set entry off][def hit=]"); });
    run(L"[def hit=[%@hit='%@hit%Column;']][set entry 〔〕 [hit]][%@hit='']");
    set_text(L"ab〔〕cd\nef");
    point_at(0, 1, false);
    run(L"[goto mouse]");
    point_at(3, 0, true);
    EXPECT_EQ(run(L"[goto mouse][mark dragchar]"), L"");
    EXPECT_EQ(value(L"%@hit"), L"");
    EXPECT_EQ(value(L"%MarkType"), L"CHARMARK");
    point_at(3, 0, false);
    run(L"[goto mouse]");
    EXPECT_EQ(value(L"%@hit"), L"3;");
}

} // namespace

namespace {

TEST_F(EditorTest, HintWordsRunTheirKeys) {
    const ParsedHint hint = parse_hint_areas(L"存檔!f2  說明 文件!f1 無!nosuchkey");
    EXPECT_EQ(hint.text, L"存檔  說明 文件 無");
    ASSERT_EQ(hint.areas.size(), 3u);
    EXPECT_EQ(hint.areas[0].firstColumn, 0);
    EXPECT_EQ(hint.areas[0].lastColumn, 3);
    EXPECT_EQ(hint.areas[1].firstColumn, 6);
    EXPECT_EQ(hint.areas[1].lastColumn, 14);
    EXPECT_EQ(hint.areas[1].keyCode, find_key_by_name(L"f1")->code);
    EXPECT_EQ(hint.areas[2].keyCode, -1);
    EXPECT_TRUE(hint.badKeyName);
    EXPECT_FALSE(parse_hint_areas(L"沒有按鍵的提示").badKeyName);
    EXPECT_TRUE(parse_hint_areas(concat(L"字!", std::wstring(30, L'a'))).areas.empty());

    EXPECT_EQ(run(L"[hint 存檔!f2 其他]"), L"");
    EXPECT_EQ(hint_text(), L"存檔 其他");
    EXPECT_EQ(hint_key_at(3), find_key_by_name(L"f2")->code);
    EXPECT_EQ(hint_key_at(4), std::nullopt);
    EXPECT_EQ(run(L"[hint 壞!nokey]"), L"Process/MsgKeyNameError");
    run(L"[hint]");
}

} // namespace

namespace {

// A move reports the drag only while the pointer is more than 4 pixels from the press, even once it began.
TEST_F(EditorTest, OnlyMovesPastTheThresholdReportTheDrag) {
    set_text(L"一二三四五六");
    const HWND pane = gEditWindow;
    const POINT press{30, 3};
    const struct {
        int dx, dy;
        bool posts;
    } moves[] = {{4, 0, false}, {0, -4, false}, {-4, 4, false}, {5, 0, true}, {0, -5, true},
                 {12, 0, true}, {3, 1, false},  {0, 0, false},  {-5, 2, true}};
    on_pane_mouse_message(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    pump_messages();
    for (const auto& move : moves) {
        on_pane_mouse_message(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + move.dx, press.y + move.dy));
        MSG message{};
        int drags = 0;
        while (PeekMessageW(&message, gMainWindow, UM_RUN_KEY, UM_RUN_KEY, PM_REMOVE))
            drags += message.wParam == kMouseLeftDrag;
        EXPECT_EQ(drags, move.posts ? 1 : 0) << move.dx << "," << move.dy;
    }
    EXPECT_TRUE(gMouse.dragging);
    on_pane_mouse_message(pane, WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
    EXPECT_EQ(gMouse.lastKey, kMouseLeftDragEnd);
    pump_messages();
}

// As the pane's window gets them: the keys that they post run when the queue is read.
TEST_F(EditorTest, PaneMessagesMarkFromThePressToTheRelease) {
    set_text(L"一二\n四五六");
    const HWND pane = gEditWindow;
    const auto at = [](int column, int row) { return MAKELPARAM(column * column_width() + 2, row * row_pitch() + 3); };
    on_pane_mouse_message(pane, WM_MOUSEMOVE, 0, at(0, 1));
    on_pane_mouse_message(pane, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 1));
    for (const int column : {1, 2, 4, 5})
        on_pane_mouse_message(pane, WM_MOUSEMOVE, MK_LBUTTON, at(column, 1));
    on_pane_mouse_message(pane, WM_LBUTTONUP, 0, at(5, 1));
    pump_messages();
    EXPECT_EQ(value(L"%MarkType"), L"CHARMARK");
    EXPECT_EQ(gCurrentMark->firstIndex, 0);
    EXPECT_EQ(gCurrentMark->lastIndex, 2);
}

} // namespace
