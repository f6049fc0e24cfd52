#include "edit/forms/field_edit.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "edit/forms/table_checks.h"
#include "edit/forms/table_grid.h"
#include "macro/keys/key_table.h"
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
    // An odd width takes the border to the next whole glyph.
    EXPECT_EQ(run(L"[SetFieldWidth 9]"), L"");
    EXPECT_EQ(value(L"%Result"), L"1");
    EXPECT_EQ(printable(text()), printable(L"┌─────┬──┐\n"
                                           L"│甲乙      │丙  │\n"
                                           L"└─────┴──┘"));
}

TEST_F(FieldEdit, TheTableButtonsWorkOnTheCellAtTheCursor) {
    const std::wstring table = L"┌──┬──┐\n"
                               L"│甲乙│丙  │\n"
                               L"└──┴──┘";
    check_edits({
        {.before = table, .macro = L"[down][right][icon_clear_field]", .after = L"┌──┬──┐\n│    │丙  │\n└──┴──┘"},
        {.before = table,
         .macro = L"[down][right][command toggle]'icon_clear_field'[execute]",
         .after = L"┌──┬──┐\n│    │丙  │\n└──┴──┘"},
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
        {concat(first, L"[table_mark_field][form][line 4][column 11][icon_mark_exchange]"),
         L"┌──┬──┐\n│丁  │乙  │\n├──┼──┤\n│丙  │甲  │\n└──┴──┘"},
        // A mark made before, here of the whole column, gives way to the cell's.
        {concat(right, L"[icon_mark_column][table_mark_field][form][line 4][column 11][icon_mark_exchange]"),
         L"┌──┬──┐\n│甲  │丁  │\n├──┼──┤\n│丙  │乙  │\n└──┴──┘"},
        {concat(first, L"[table_mark_field][form][line 4][column 11][icon_mark_overlay]"),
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
    // Typed on the command line, the macro still measures the whole table.
    set_text(table);
    EXPECT_EQ(run(concat(first, L"[command toggle][table_insert_row]")), L"");
    EXPECT_EQ(printable(text()), printable(cases[0].second));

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
    // Text beside a row is not copied into a new one, and stays where it is when the row is deleted.
    const std::wstring beside = L"左┌──┬──┐右\n左│甲  │乙  │右\n左├──┼──┤右\n左│丙  │丁  │右\n左└──┴──┘右";
    set_text(beside);
    EXPECT_EQ(run(L"[down][column 5][icon_insert_row]"), L"");
    EXPECT_EQ(printable(text()), printable(L"左┌──┬──┐右\n左│甲  │乙  │右\n  ├──┼──┤\n  │    │    │\n"
                                           L"左├──┼──┤右\n左│丙  │丁  │右\n左└──┴──┘右"));
    set_text(beside);
    EXPECT_EQ(run(L"[down][column 5][icon_delete_row]"), L"");
    EXPECT_EQ(printable(text()), printable(L"左┌──┬──┐右\n左│丙  │丁  │右\n左└──┴──┘右\n左              右\n"
                                           L"左              右"));
    // Side by side, the new row's line runs across the cursor's table alone.
    set_text(L"┌──┐  ┌──┐\n│甲  │  │乙  │\n├──┤  ├──┤\n│丙  │  │丁  │\n└──┘  └──┘");
    EXPECT_EQ(run(L"[down][column 3][icon_insert_row]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌──┐  ┌──┐\n│甲  │  │乙  │\n├──┤  │    │\n│    │  │    │\n"
                                           L"├──┤  ├──┤\n│丙  │  │丁  │\n└──┘  └──┘"));
    // Outside a table, or typed on its command line, the clearing buttons clear nothing of the text around it.
    for (const std::wstring_view macro : {L"[icon_clear_field]", L"[icon_clear_row]", L"[icon_clear_column]",
                                          L"[icon_clear_all]", L"[down][right][command toggle][icon_clear_field]"}) {
        const std::wstring plain = L"前言\n" + table + L"\n後記";
        set_text(plain);
        run(macro);
        EXPECT_EQ(printable(text()), printable(plain)) << printable(macro);
        run(L"[if %FieldNo>0][form][end]");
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
    // Ready to type into the first cell, not over the border, in the typing mode the user had.
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"2,3");
    EXPECT_EQ(value(L"%ReplaceMode"), L"0");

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

// A press on a table line that hardly moves is a click of the button that was pressed, whichever it was.
TEST_F(FieldEdit, AShortPressOnATableLineIsAClick) {
    const ScopedValue dragOn(gGridDragOn, true);
    const std::wstring before = L"┌────┬────┐\n│一二三四│x       │\n└────┴────┘";
    const auto at = [](int column, int row) {
        return MAKELPARAM((column + 1) * column_width(), gCellHeight / 2 + row * row_pitch());
    };
    const std::tuple<UINT, UINT, WPARAM, KeyCode> buttons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, kMouseLeft},
                                                               {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, kMouseRight}};
    for (const auto& [down, up, flag, key] : buttons) {
        set_text(before);
        rebuild_table_grids();
        MSG stale{};
        while (PeekMessageW(&stale, gMainWindow, UM_RUN_KEY, UM_RUN_KEY, PM_REMOVE)) {
        }
        SendMessageW(gEditWindow, WM_MOUSEMOVE, 0, at(10, 1));
        ASSERT_EQ(gGridHit.kind, GridHitKind::InnerDown);
        SendMessageW(gEditWindow, down, flag, at(10, 1));
        EXPECT_TRUE(gGridFrozen) << down; // the drag has begun
        SendMessageW(gEditWindow, WM_MOUSEMOVE, flag, at(10, 1));
        SendMessageW(gEditWindow, up, 0, at(10, 1));
        MSG posted{};
        ASSERT_TRUE(PeekMessageW(&posted, gMainWindow, UM_RUN_KEY, UM_RUN_KEY, PM_REMOVE)) << down;
        EXPECT_EQ(posted.wParam, key);
        EXPECT_EQ(printable(text()), printable(before));
    }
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

namespace {

// Two tables side by side are one table to the commands, with text before, between and after them.
constexpr std::wstring_view kTablesWithTextBeside = L"前言\n"
                                                    L"左邊┌────┬────┐中間┌────┐右邊\n"
                                                    L"左邊│甲乙    │丙丁    │中間│一二    │右邊\n"
                                                    L"左邊├────┼────┤中間├────┤右邊\n"
                                                    L"左邊│戊      │己      │中間│三      │右邊\n"
                                                    L"左邊│        │        │中間│        │右邊\n"
                                                    L"左邊└────┴────┘中間└────┘右邊\n"
                                                    L"後記";

// Side by side with tops and heights of their own: one that starts higher and ends lower, and one shorter.
constexpr std::wstring_view kBesideATallerTable = L"前言                      中間┌────┐右邊\n"
                                                  L"左邊┌────┬────┐中間│一二    │右邊\n"
                                                  L"左邊│甲乙    │丙丁    │中間│        │右邊\n"
                                                  L"左邊├────┼────┤中間├────┤右邊\n"
                                                  L"左邊│戊      │己      │中間│三      │右邊\n"
                                                  L"左邊│        │        │中間│        │右邊\n"
                                                  L"左邊└────┴────┘中間│        │右邊\n"
                                                  L"後記                      中間└────┘右邊";
constexpr std::wstring_view kBesideAShorterTable = L"前言\n"
                                                   L"左邊┌────┬────┐中間┌────┐右邊\n"
                                                   L"左邊│甲乙    │丙丁    │中間│一二    │右邊\n"
                                                   L"左邊├────┼────┤中間├────┤右邊\n"
                                                   L"左邊│戊      │己      │中間│三      │右邊\n"
                                                   L"左邊│        │        │中間└────┘右邊\n"
                                                   L"左邊└────┴────┘中間\n"
                                                   L"後記";

// Side by side with row lines of their own, each beside a line of the other's cells.
constexpr std::wstring_view kBesideATableWithOtherRows = L"前言\n"
                                                         L"左邊┌────┬────┐中間┌────┐右邊\n"
                                                         L"左邊│甲乙    │丙丁    │中間│一二    │右邊\n"
                                                         L"左邊├────┼────┤中間│        │右邊\n"
                                                         L"左邊│戊      │己      │中間│        │右邊\n"
                                                         L"左邊│        │        │中間├────┤右邊\n"
                                                         L"左邊└────┴────┘中間│三      │右邊\n"
                                                         L"後記                      中間└────┘右邊";

// The words that stand outside the tables, line by line, lines without any left out.
std::vector<std::vector<std::wstring>> words_beside(std::wstring_view text) {
    constexpr std::wstring_view kBeside[] = {L"前言", L"左邊", L"中間", L"右邊", L"後記"};
    std::vector<std::vector<std::wstring>> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        const std::wstring_view line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::wstring> words;
        for (std::size_t at = 0; at + 1 < line.size(); ++at)
            if (std::ranges::find(kBeside, line.substr(at, 2)) != std::end(kBeside))
                words.emplace_back(line.substr(at++, 2));
        if (!words.empty())
            lines.push_back(std::move(words));
    }
    return lines;
}

// The text with the words beside the tables blanked, and no line with trailing blanks.
std::wstring without_words_beside(std::wstring_view text) {
    std::wstring bare;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        std::wstring line(text.substr(start, end - start));
        for (const std::wstring_view word : {L"前言", L"左邊", L"中間", L"右邊", L"後記"})
            for (std::size_t at = line.find(word); at != std::wstring::npos; at = line.find(word))
                line.replace(at, word.size(), L"    ");
        line.erase(line.find_last_not_of(L' ') + 1);
        bare += line;
        if (end < text.size())
            bare += L'\n';
        start = end + 1;
    }
    return bare;
}

// What a table leaves when it gets shorter: lines with nothing beside it go, the others stay, emptied.
std::wstring without_empty_lines(std::wstring_view text) {
    std::wstring kept;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        if (end > start)
            kept += concat(text.substr(start, end - start), L"\n");
        start = end + 1;
    }
    return kept;
}

// A line of the table dragged with the mouse, by columns or lines from a glyph.
void drag_line(int column, int row, int columns, int rows) {
    const auto at = [](int c, int r) {
        return MAKELPARAM((c + 1) * column_width(), gCellHeight / 2 + r * row_pitch());
    };
    rebuild_table_grids();
    SendMessageW(gEditWindow, WM_MOUSEMOVE, 0, at(column, row));
    ASSERT_NE(gGridHit.kind, GridHitKind::None);
    SendMessageW(gEditWindow, WM_LBUTTONDOWN, MK_LBUTTON, at(column, row));
    SendMessageW(gEditWindow, WM_MOUSEMOVE, MK_LBUTTON, at(column + columns, row + rows));
    SendMessageW(gEditWindow, WM_LBUTTONUP, 0, at(column + columns, row + rows));
}

TEST_F(FieldEdit, NoTableCommandTouchesTheTextBesideOrBetweenTheTables) {
    const ScopedValue dragOn(gGridDragOn, true);
    struct Case {
        std::wstring_view name;
        std::wstring_view macro;
        void (*drag)() = nullptr;
        bool changes = true;
        bool thenEveryCell = false;
    };
    // Without leaving the form, types, deletes and rubs out in each field in turn, the first in the array, then the
    // rest.
    std::wstring everyCell = L"[field 1]";
    for (int field = 0; field < 6; ++field)
        everyCell += concat(field == 0 ? L"" : L"[next field]", L"\"子丑寅\"[left][delete char][rubout]");
    const Case cases[] = {
        {L"merge across", L"[line 3][column 7][mark block][column 17][mark block][field merge]"},
        {L"merge down", L"[line 3][column 7][mark block][line 5][mark block][field merge]"},
        {L"split down", L"[line 3][column 7][field hsplit]"},
        {L"split down in the right table", L"[line 3][column 33][field hsplit]"},
        {L"split across", L"[line 3][column 7][field vsplit]"},
        {L"split across in the right table", L"[line 3][column 33][field vsplit]"},
        {L"wider field", L"[line 3][column 7][form][SetFieldWidth 12]"},
        {L"narrower field", L"[line 5][column 17][form][SetFieldWidth 4]"},
        {L"enlarge a column", L"[line 3][column 7][enlarge hgrid]"},
        {L"enlarge at the left border", L"[line 3][column 5][enlarge hgrid]"},
        {L"enlarge a row", L"[line 3][column 7][enlarge vgrid]"},
        {L"enlarge a row of the right table", L"[line 3][column 33][enlarge vgrid]"},
        {L"enlarge a column of the right table", L"[line 3][column 33][enlarge hgrid]"},
        {L"mend the right table", L"[line 3][column 33][fixbrokenform]", nullptr, false},
        {L"drag a column line right", L"", [] { drag_line(14, 2, 4, 0); }},
        {L"drag a column line left", L"", [] { drag_line(14, 2, -4, 0); }},
        {L"drag the bottom down", L"", [] { drag_line(8, 6, 0, 2); }},
        {L"drag the bottom up", L"", [] { drag_line(8, 6, 0, -1); }},
        {L"clear the lines of the form", L"[line 3][column 7][form][clear grid]"},
        {L"clear the texts of the form", L"[line 3][column 7][form][clear char]"},
        {L"enter the form", L"[line 3][column 7][form]", nullptr, false},
        {L"enter the form from the box lines alone", L"[line 3][column 17][force form]", nullptr, false},
        {L"type words in front of a cell's text", L"[line 3][column 7][form]\"ab cd 子丑寅卯\""},
        {L"type into the right table until its cell grows", L"[line 3][column 33][form]\"子丑寅卯辰巳午未\""},
        {L"type a long word into a cell", L"[line 3][column 7][form]\"abcdefghijklmnopqrst\""},
        {L"grow an upper cell, then edit every cell of both tables", L"[line 3][column 7][form]\"子丑寅卯辰巳午未\"",
         nullptr, true, true},
        {L"grow a lower cell, then edit every cell of both tables",
         L"[line 5][column 7][form]\"子丑寅卯辰巳午未申酉戌亥甲乙丙丁\"", nullptr, true, true},
        {L"grow the right table's upper cell, then edit every cell", L"[line 3][column 33][form]\"子丑寅卯辰巳午未\"",
         nullptr, true, true},
        {L"grow the right table's lower cell, then edit every cell",
         L"[line 5][column 33][form]\"子丑寅卯辰巳午未申酉戌亥甲乙丙丁\"", nullptr, true, true},
        {L"break a cell's line", L"[line 3][column 9][form][split]"},
        {L"break a line of the right table's cell", L"[line 3][column 35][form][split]"},
        {L"insert a line below a cell's last", L"[line 6][column 7][form][down][insert line]"},
        {L"delete a cell's line", L"[line 3][column 7][form][delete line]"},
        {L"rub out in a cell", L"[line 3][column 7][form][column 9][rubout]"},
        {L"paste a cell's line into the right table",
         L"[line 3][column 7][form][mark line][copy clipboard][unmark][next field][next field][paste clipboard]"},
        {L"insert a row from the table bar", L"[line 3][column 7][icon_insert_row]"},
        {L"insert a column into the right table", L"[line 3][column 33][icon_insert_column]"},
        {L"delete the right table's only column", L"[line 3][column 33][icon_delete_column]", nullptr, false},
        {L"delete a row beside another table", L"[line 3][column 7][icon_delete_row]"},
        {L"delete a lower row beside another table", L"[line 5][column 7][icon_delete_row]"},
        {L"delete a row of the right table", L"[line 3][column 33][icon_delete_row]"},
        {L"clear a row from the table bar", L"[line 3][column 7][icon_clear_row]"},
        {L"clear a column from the table bar", L"[line 3][column 7][icon_clear_column]"},
        {L"clear the whole table from the table bar", L"[line 3][column 7][icon_clear_all]"},
        {L"insert a column from the table bar", L"[line 3][column 7][icon_insert_column]"},
        {L"delete a column from the table bar", L"[line 3][column 7][icon_delete_column]"},
    };
    const auto done = [&everyCell](const Case& test, std::wstring_view text) {
        set_text(text);
        EXPECT_EQ(run(test.thenEveryCell ? concat(test.macro, everyCell) : std::wstring(test.macro)), L"");
        if (gCurrentDocument->formMode && line_has_box_joint(line_text(*gCurrentDocument, gCurrentFieldBox.top_line))) {
            // Still in form mode, the fields are those that entering the form again at the current one finds.
            const std::vector<FormField> fields = gFormFields;
            const int current = gCurrentField;
            cursor_to_line(gCurrentFieldBox.top_line);
            cursor_to_column(gCurrentFieldBox.left_column);
            reenter_form();
            const auto boxes = [](const std::vector<FormField>& all) {
                std::string out;
                for (const FormField& field : all)
                    out += " lines " + std::to_string(field.top_line) + "-" + std::to_string(field.bottom_line) +
                           " columns " + std::to_string(field.left_column) + "-" + std::to_string(field.right_column);
                return out;
            };
            EXPECT_EQ(boxes(fields), boxes(gFormFields));
            EXPECT_EQ(current, gCurrentField);
        }
        if (test.drag)
            test.drag();
        EXPECT_EQ(gErrorKey, L"");
        return EditorTest::text();
    };
    for (const std::wstring_view fixture :
         {kTablesWithTextBeside, kBesideATallerTable, kBesideAShorterTable, kBesideATableWithOtherRows}) {
        const std::wstring before(fixture);
        for (const Case& test : cases) {
            SCOPED_TRACE(printable(test.name));
            SCOPED_TRACE(printable(before));
            // The tables come out as they do with nothing beside them, and the one beside stays whole.
            const std::wstring bare = done(test, without_words_beside(before));
            const std::wstring after = done(test, before);
            EXPECT_EQ(after != before, test.changes) << printable(after);
            EXPECT_EQ(find_broken_table_line(*gCurrentDocument), std::nullopt) << printable(after);
            EXPECT_EQ(words_beside(after), words_beside(before)) << printable(after);
            EXPECT_EQ(printable(without_empty_lines(without_words_beside(after))),
                      printable(without_empty_lines(without_words_beside(bare))));
            run(L"[undo]");
            EXPECT_EQ(printable(text()), printable(before));
        }
    }
}

// What stands beside the tables after one command.
TEST_F(FieldEdit, ATableBesideMovesWholeAndTheTextBesideKeepsItsRows) {
    const struct {
        std::wstring_view before;
        std::wstring_view macro;
        std::wstring_view after;
    } cases[] = {
        // Widening a column of the lower table moves the taller one beside it whole, its upper lines too.
        {kBesideATallerTable, L"[line 3][column 7][enlarge hgrid]",
         L"前言                        中間┌────┐右邊\n"
         L"左邊┌─────┬────┐中間│一二    │右邊\n"
         L"左邊│甲乙      │丙丁    │中間│        │右邊\n"
         L"左邊├─────┼────┤中間├────┤右邊\n"
         L"左邊│戊        │己      │中間│三      │右邊\n"
         L"左邊│          │        │中間│        │右邊\n"
         L"左邊└─────┴────┘中間│        │右邊\n"
         L"後記                        中間└────┘右邊"},
        // Merging makes room below the merged cell, so that what stands beside the rows under it stays beside them.
        {kTablesWithTextBeside, L"[line 3][column 7][mark block][column 17][mark block][field merge]",
         L"前言\n"
         L"左邊┌─────────┐中間┌────┐右邊\n"
         L"左邊│甲乙              │中間│一二    │右邊\n"
         L"    │                  │    │        │\n"
         L"    │丙丁              │    │        │\n"
         L"左邊├────┬────┤中間├────┤右邊\n"
         L"左邊│戊      │己      │中間│三      │右邊\n"
         L"左邊│        │        │中間│        │右邊\n"
         L"左邊└────┴────┘中間└────┘右邊\n"
         L"後記"},
    };
    for (const auto& test : cases) {
        set_text(test.before);
        EXPECT_EQ(run(test.macro), L"") << printable(test.macro);
        EXPECT_EQ(printable(text()), printable(test.after)) << printable(test.macro);
    }
}

TEST_F(FieldEdit, ATableDoesNotPushTheTextBesideItPastTheLinesLimit) {
    const std::wstring before = L"┌──┐" + std::wstring(kMaxLineUnits - 4, L'x') + L"\n│    │\n└──┘";
    set_text(before);
    EXPECT_FALSE(
        move_table_line(*gCurrentDocument, {.lineNo = 1, .column = 6, .vertical = true}, 2, LineMove::WithTheRest));
    EXPECT_EQ(std::exchange(gErrorKey, {}), L"Edit/LineTooLong");
    EXPECT_EQ(text(), before);
}

} // namespace
