#include "edit/forms/field_edit.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "edit/forms/form.h"
#include "edit/forms/table_checks.h"
#include "edit/forms/table_grid.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/display.h"
#include "support/editor_test.h"

#include <algorithm>

namespace {

const KeptGlobals kKept(gAutoForm, gFormFields);

// Marks that reach across cells are made with the cursor free to leave a field.
class FieldEdit : public EditorTest {
protected:
    FieldEdit() { run(L"[set autoform off]"); }
};

// Every edit keeps the table whole, and one undo takes it back.
void check_table_edits(std::initializer_list<EditCase> cases) {
    for (const EditCase& edit : cases) {
        SCOPED_TRACE(printable(edit.macro));
        EditorTest::set_text(edit.before);
        EXPECT_EQ(EditorTest::run(edit.macro), L"");
        EXPECT_EQ(printable(EditorTest::text()), printable(edit.after));
        EXPECT_FALSE(find_broken_table_line(*gCurrentDocument));
        EditorTest::run(L"[undo]");
        EXPECT_EQ(printable(EditorTest::text()), printable(edit.before));
    }
}

TEST_F(FieldEdit, MergingJoinsTheCellsUnderTheMarkAndKeepsTheirTexts) {
    check_table_edits({
        // Side by side: the line between goes, the tees become plain lines, and each text stays a paragraph of its own.
        {.before = L"┌────┬────┐\n"
                   L"│甲乙    │丙丁戊  │\n"
                   L"├────┼────┤\n"
                   L"│        │        │\n"
                   L"└────┴────┘",
         .macro = L"[down][right][mark block][right 12][mark block][field merge]",
         .after = L"┌─────────┐\n"
                  L"│甲乙              │\n"
                  L"│                  │\n"
                  L"│丙丁戊            │\n"
                  L"├────┬────┤\n"
                  L"│        │        │\n"
                  L"└────┴────┘"},
        // A double frame round single lines keeps both styles.
        {.before = L"╔════╤════╗\n"
                   L"║甲      │乙      ║\n"
                   L"╟────┼────╢\n"
                   L"║        │        ║\n"
                   L"╚════╧════╝",
         .macro = L"[down][right][mark block][right 12][mark block][field merge]",
         .after = L"╔═════════╗\n"
                  L"║甲                ║\n"
                  L"║                  ║\n"
                  L"║乙                ║\n"
                  L"╟────┬────╢\n"
                  L"║        │        ║\n"
                  L"╚════╧════╝"},
        // One above the other, with text longer than the cell: the table grows.
        {.before = L"┌────┬────┐\n"
                   L"│甲乙丙丁│x       │\n"
                   L"├────┤        │\n"
                   L"│戊己    │        │\n"
                   L"└────┴────┘",
         .macro = L"[down][right][mark block][down 2][mark block][field merge]",
         .after = L"┌────┬────┐\n"
                  L"│甲乙丙丁│x       │\n"
                  L"│        │        │\n"
                  L"│戊己    │        │\n"
                  L"└────┴────┘"},
    });
}

TEST_F(FieldEdit, AMergeThatWouldNotMakeARectangleChangesNothing) {
    const std::wstring table = L"┌────┬────┐\n"
                               L"│甲      │乙      │\n"
                               L"├────┴────┤\n"
                               L"│丙                │\n"
                               L"└─────────┘";
    for (const std::wstring_view macro : {L"[down][right][mark block][down 2][mark block][field merge]",
                                          L"[down][right][mark block][mark block][field merge]"}) {
        set_text(table);
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(printable(text()), printable(table));
    }
}

TEST_F(FieldEdit, SplittingDrawsALineThroughTheCellAndKeepsTheText) {
    check_table_edits({
        // Twenty columns: the new line after ten.
        {.before = L"┌──────────┐\n"
                   L"│一二三四五六七八九十│\n"
                   L"└──────────┘",
         .macro = L"[down][right][field vsplit]",
         .after = L"┌─────┬────┐\n"
                  L"│一二三四五│        │\n"
                  L"│六七八九十│        │\n"
                  L"└─────┴────┘"},
        {.before = L"┌────┐\n"
                   L"│甲      │\n"
                   L"│        │\n"
                   L"└────┘",
         .macro = L"[down][right][field hsplit]",
         .after = L"┌────┐\n"
                  L"│甲      │\n"
                  L"├────┤\n"
                  L"│        │\n"
                  L"└────┘"},
    });
}

TEST_F(FieldEdit, ASplitAcrossLeavesTheCursorOnItsLineInTheLeftPart) {
    set_text(L"┌────┐\n│甲      │\n│乙      │\n└────┘");
    EXPECT_EQ(run(L"[line 3][column 5][field vsplit]"), L"");
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"3,3");
}

TEST_F(FieldEdit, MovingAColumnLineWrapsTheTextsOfTheCellsItChanges) {
    set_text(L"┌──────┬──┐\n"
             L"│一二三四五六│x   │\n"
             L"└──────┴──┘");
    const std::wstring before = text();
    EXPECT_TRUE(
        move_table_line(*gCurrentDocument, {.lineNo = 1, .column = 14, .vertical = true}, -6, LineMove::WithTheRest));
    EXPECT_EQ(printable(text()), printable(L"┌───┬──┐\n"
                                           L"│一二三│x   │\n"
                                           L"│四五六│    │\n"
                                           L"└───┴──┘"));
    run(L"[undo]");
    EXPECT_EQ(printable(text()), printable(before));

    // Alone, the line takes room from the cell to its right, which must keep room for its text.
    EXPECT_FALSE(move_table_line(*gCurrentDocument, {.lineNo = 1, .column = 14, .vertical = true}, 4, LineMove::Alone));
    EXPECT_EQ(printable(text()), printable(before));
    // A row may not become too low for its text.
    EXPECT_FALSE(move_table_line(*gCurrentDocument, {.lineNo = 2, .column = 4}, -1, LineMove::WithTheRest));
    EXPECT_EQ(printable(text()), printable(before));
}

TEST_F(FieldEdit, ABlockMarkInACellMovesWithTheCell) {
    set_text(L"┌──────┬──┐\n"
             L"│一二三四五六│xy  │\n"
             L"└──────┴──┘");
    run(L"[line 2][column 17][mark block][column 18][mark block]");
    ASSERT_TRUE(
        move_table_line(*gCurrentDocument, {.lineNo = 1, .column = 14, .vertical = true}, -6, LineMove::WithTheRest));
    const Mark& mark = *gCurrentMark;
    ASSERT_EQ(mark.type, MarkType::Block);
    EXPECT_EQ(std::tuple(mark.firstLineNo, mark.lastLineNo, mark.firstColumn, mark.lastColumn),
              std::tuple(LineNo{1}, LineNo{1}, 10, 11));
}

TEST_F(FieldEdit, SetFieldWidthMovesTheRightBorderInForm) {
    set_text(L"┌──┬──┐\n"
             L"│甲乙│丙  │\n"
             L"└──┴──┘");
    run(L"[down][right][form]");
    EXPECT_EQ(run(L"[SetFieldWidth 4]"), L"");
    EXPECT_EQ(value(L"%Result"), L"0");
    EXPECT_EQ(run(L"[SetFieldWidth 8]"), L"");
    EXPECT_EQ(value(L"%Result"), L"1");
    EXPECT_EQ(printable(text()), printable(L"┌────┬──┐\n"
                                           L"│甲乙    │丙  │\n"
                                           L"└────┴──┘"));
    EXPECT_EQ(value(L"%FieldRight"), L"10");
}

TEST_F(FieldEdit, TheTableButtonsWorkOnTheCellAtTheCursor) {
    const std::wstring table = L"┌──┬──┐\n"
                               L"│甲乙│丙  │\n"
                               L"└──┴──┘";
    check_edits({
        {.before = table, .macro = L"[down][right][icon_clear_field]", .after = L"┌──┬──┐\n│    │丙  │\n└──┴──┘"},
        {.before = table, .macro = L"[down][right][icon_clear_all]", .after = L"┌──┬──┐\n│    │    │\n└──┴──┘"},
        {.before = table,
         .macro = L"[down][right][icon_split_row]",
         .after = L"┌──┬──┐\n│甲乙│丙  │\n├──┤    │\n│    │    │\n└──┴──┘"},
    });
    set_text(L"┌──┐\n│甲乙│\n│丙│\n└──┘");
    EXPECT_EQ(run(L"[table_check]"), L"");
    EXPECT_EQ(value(L"%Result"), L"3");
}

// Rows and columns are added, taken away, marked and cleared whole, and the table stays whole; a table of one row
// or one column keeps it.
TEST_F(FieldEdit, TheRowAndColumnButtonsWorkOnTheWholeTable) {
    const std::wstring table = L"┌──┬──┐\n"
                               L"│甲  │乙  │\n"
                               L"├──┼──┤\n"
                               L"│丙  │丁  │\n"
                               L"└──┴──┘";
    const std::wstring_view first = L"[down][right]", last = L"[line 4][right]", right = L"[down][column 9]";
    const std::pair<std::wstring, std::wstring> cases[] = {
        {concat(first, L"[icon_insert_row]"),
         L"┌──┬──┐\n│甲  │乙  │\n├──┼──┤\n│    │    │\n├──┼──┤\n│丙  │丁  │\n└──┴──┘"},
        {concat(last, L"[icon_insert_row]"),
         L"┌──┬──┐\n│甲  │乙  │\n├──┼──┤\n│丙  │丁  │\n├──┼──┤\n│    │    │\n└──┴──┘"},
        {concat(first, L"[icon_delete_row]"), L"┌──┬──┐\n│丙  │丁  │\n└──┴──┘"},
        {concat(last, L"[icon_delete_row]"), L"┌──┬──┐\n│甲  │乙  │\n└──┴──┘"},
        {concat(first, L"[icon_insert_column]"),
         L"┌──┬──┬──┐\n│甲  │    │乙  │\n├──┼──┼──┤\n│丙  │    │丁  │\n└──┴──┴──┘"},
        {concat(right, L"[icon_insert_column]"),
         L"┌──┬──┬──┐\n│甲  │乙  │    │\n├──┼──┼──┤\n│丙  │丁  │    │\n└──┴──┴──┘"},
        {concat(first, L"[icon_delete_column]"), L"┌──┐\n│乙  │\n├──┤\n│丁  │\n└──┘"},
        {concat(right, L"[icon_delete_column]"), L"┌──┐\n│甲  │\n├──┤\n│丙  │\n└──┘"},
        {concat(first, L"[icon_clear_row]"), L"┌──┬──┐\n│    │    │\n├──┼──┤\n│丙  │丁  │\n└──┴──┘"},
        {concat(right, L"[icon_clear_column]"), L"┌──┬──┐\n│甲  │    │\n├──┼──┤\n│丙  │    │\n└──┴──┘"},
        {concat(first, L"[table_mark_field][form][line 4][column 9][icon_mark_exchange]"),
         L"┌──┬──┐\n│丁  │乙  │\n├──┼──┤\n│丙  │甲  │\n└──┴──┘"},
        {concat(first, L"[table_mark_field][form][line 4][column 9][icon_mark_overlay]"),
         L"┌──┬──┐\n│甲  │乙  │\n├──┼──┤\n│丙  │甲  │\n└──┴──┘"},
    };
    // As shipped, the cursor enters a cell's form on its own.
    for (const std::wstring_view autoform : {L"[set autoform off]", L"[set autoform on]"}) {
        run(autoform);
        for (const auto& [macro, after] : cases) {
            SCOPED_TRACE(printable(concat(autoform, macro)));
            set_text(table);
            EXPECT_EQ(run(macro), L"");
            EXPECT_EQ(printable(text()), printable(after));
            EXPECT_FALSE(find_broken_table_line(*gCurrentDocument));
        }
    }
    EXPECT_EQ(value(L"%AutoForm"), L"1");
    run(L"[set autoform off]");

    set_text(table);
    ASSERT_EQ(run(concat(first, L"[icon_mark_row]")), L"");
    EXPECT_EQ(value(L"%MarkText"), L"甲  │乙  ");
    set_text(table);
    ASSERT_EQ(run(concat(right, L"[icon_mark_column]")), L"");
    EXPECT_EQ(std::tuple(value(L"%TopMark"), value(L"%BottomMark"), value(L"%LeftMark"), value(L"%RightMark")),
              std::tuple(L"2", L"4", L"9", L"12"));

    const std::wstring row = L"┌──┬──┐\n│甲  │乙  │\n└──┴──┘", column = L"┌──┐\n│甲  │\n├──┤\n│丙  │\n└──┘";
    for (const auto& [before, macro] :
         {std::pair(row, L"[down][right][icon_delete_row]"), std::pair(column, L"[down][right][icon_delete_column]")}) {
        set_text(before);
        run(macro);
        EXPECT_EQ(printable(text()), printable(before)) << printable(macro);
    }
    // A table of one row still gets its second.
    set_text(row);
    EXPECT_EQ(run(L"[down][right][icon_insert_row]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌──┬──┐\n│甲  │乙  │\n├──┼──┤\n│    │    │\n└──┴──┘"));
}

// The menus ask for a table's size and a cell's width in a dialog, so no command line is needed.
void retype(std::wstring_view text) {
    SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
    send_text(text);
}

TEST_F(FieldEdit, TheTableDialogsDrawAndWidenFromWhatIsTyped) {
    const ScopeExit forget([this] { run(L"[resetdialog 畫表格][resetdialog 輸入]"); });
    set_text(L"");
    expect_dialog([](HWND) {
        retype(L"2"); // across
        send_key(VK_TAB);
        retype(L"1");
        send_key(VK_TAB);
        retype(L"4");
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(L"[table_dialog]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌──┬──┐\n│    │    │\n└──┴──┘\n"));

    expect_dialog([](HWND) {
        retype(L"6");
        send_key(VK_RETURN);
    });
    EXPECT_EQ(run(L"[top][down][right][table_field_width]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌───┬──┐\n│      │    │\n└───┴──┘\n"));

    const std::wstring before = text();
    expect_dialog([](HWND) { send_key(VK_ESCAPE); });
    EXPECT_EQ(run(L"[top][table_dialog]"), L"");
    EXPECT_EQ(text(), before);
}

TEST_F(FieldEdit, GivenOnTheCommandLineAChangeLeavesTheCursorThere) {
    set_text(L"┌────┬────┐\n│甲      │乙      │\n└────┴────┘");
    for (const std::wstring_view macro : {L"[field vsplit]", L"[formtohtml]"}) {
        SCOPED_TRACE(printable(macro));
        run(L"[line 2][column 3][command toggle]");
        ASSERT_TRUE(gCurrentDocument->inCommandLine);
        const std::wstring before = text();
        EXPECT_EQ(run(macro), L"");
        EXPECT_NE(text(), before);
        EXPECT_TRUE(gCurrentDocument->inCommandLine);
        run(L"[command toggle]");
    }
}

TEST_F(FieldEdit, ABlockTooWideForTheFieldOffersToWidenIt) {
    for (const int answer : {IDNO, IDYES}) {
        set_text(L"┌──┬──┐\n│甲乙│丙  │\n└──┴──┘\n一二三四五六");
        run(L"[line 4][column 1][mark block][column 12][mark block][line 2][column 3][form]");
        ASSERT_TRUE(in_form_mode());
        expect_box(answer);
        EXPECT_EQ(run(L"[copy mark]"), L"");
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back(), get_message_text(L"Edit/FieldTooNarrow"));
        EXPECT_EQ(printable(std::wstring(line_text(*gCurrentDocument, 0))),
                  printable(answer == IDYES ? L"┌──────┬──┐" : L"┌──┬──┐"));
        EXPECT_FALSE(find_broken_table_line(*gCurrentDocument));
    }
}

TEST_F(FieldEdit, MarkedLinesTooWideForTheFieldOfferToWidenIt) {
    set_text(L"┌──┬──┐\n│甲乙│丙  │\n└──┴──┘\n一二三四五六");
    run(L"[line 4][mark line][line 2][column 3][form]");
    ASSERT_TRUE(in_form_mode());
    expect_box(IDYES);
    EXPECT_EQ(run(L"[copy mark]"), L"");
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), get_message_text(L"Edit/FieldTooNarrow"));
    EXPECT_EQ(printable(std::wstring(line_text(*gCurrentDocument, 0))), printable(L"┌──────┬──┐"));
    EXPECT_FALSE(find_broken_table_line(*gCurrentDocument));
}

TEST_F(FieldEdit, DraggingAColumnLineWithTheMouseRewrapsAndOneUndoTakesItBack) {
    const ScopedValue dragOn(gGridDragOn, true);
    const std::wstring before = L"┌────┬────┐\n│一二三四│[1]->   │\n└────┴────┘";
    set_text(before);
    rebuild_table_grids();
    // The middle of the glyph at column 10, on the first row of cells; then four columns to the left.
    const auto at = [](int column, int row) {
        return MAKELPARAM((column + 1) * column_width(), gCellHeight / 2 + row * row_pitch());
    };
    SendMessageW(gEditWindow, WM_MOUSEMOVE, 0, at(10, 1));
    ASSERT_EQ(gGridHit.kind, GridHitKind::InnerDown);
    SendMessageW(gEditWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 1));
    SendMessageW(gEditWindow, WM_MOUSEMOVE, MK_LBUTTON, at(8, 1));
    SendMessageW(gEditWindow, WM_MOUSEMOVE, MK_LBUTTON, at(6, 1));
    // Until the button is let go, only the outline follows.
    EXPECT_TRUE(gGridFrozen);
    EXPECT_TRUE(std::ranges::any_of(gTableGrids.at(0).down,
                                    [](const GridSegment& line) { return line.start.x == 7 * column_width(); }));
    EXPECT_EQ(printable(text()), printable(before));
    SendMessageW(gEditWindow, WM_LBUTTONUP, 0, at(6, 1));
    EXPECT_EQ(printable(text()), printable(L"┌──┬────┐\n│一二│[1]->   │\n│三四│        │\n└──┴────┘"));
    EXPECT_FALSE(gGridFrozen);
    press(L"c-z");
    EXPECT_EQ(printable(text()), printable(before));
}

TEST_F(FieldEdit, ADraggedLineStopsShortOfTheLineBesideIt) {
    const ScopedValue dragOn(gGridDragOn, true);
    const ScopedValue lightBar(gLightBar, true);
    set_text(L"┌────┬────┐\n│一二三四│x       │\n└────┴────┘");
    rebuild_table_grids();
    const auto at = [](int column, int row) {
        return MAKELPARAM((column + 1) * column_width(), gCellHeight / 2 + row * row_pitch());
    };
    SendMessageW(gEditWindow, WM_MOUSEMOVE, 0, at(10, 1));
    ASSERT_EQ(gGridHit.kind, GridHitKind::InnerDown);
    SendMessageW(gEditWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 1));
    // The row highlight is off while the outline is shown.
    EXPECT_FALSE(gLightBar);
    SendMessageW(gEditWindow, WM_MOUSEMOVE, MK_LBUTTON, at(0, 1));
    SendMessageW(gEditWindow, WM_LBUTTONUP, 0, at(0, 1));
    EXPECT_TRUE(gLightBar);
    EXPECT_EQ(printable(text()), printable(L"┌─┬────┐\n"
                                           L"│一│x       │\n"
                                           L"│二│        │\n"
                                           L"│三│        │\n"
                                           L"│四│        │\n"
                                           L"└─┴────┘"));
}

} // namespace
