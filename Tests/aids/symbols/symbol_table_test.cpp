#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/symbols/symbol_ids.h"
#include "aids/symbols/symbol_pages.h"
#include "aids/symbols/symbol_table.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "screen/cells/cell_metrics.h"
#include "support/editor_test.h"

namespace {

class SymbolPages : public EditorTest {};

TEST_F(SymbolPages, EachMarkerStartsAPageOfUpToTwentySixRows) {
    write_file(L"pages.dat", "x\r\n"
                             "┌─┬ ┌─┬\r\n"
                             "head\r\n"
                             "head\r\n"
                             "│Ａ│甲 b  丙       十 │\r\n"
                             "│Ｂ│   乙乙          │\r\n"
                             "└─┘\r\n"
                             "│Ｃ│not a row│\r\n");
    const SymbolFile file = read_symbol_file(path(L"pages.dat"), L"┌─┬");
    ASSERT_EQ(file.pageLines.size(), 2u);
    for (const int page : {0, 1}) {
        const std::vector<std::wstring> rows = symbol_page_rows(file, page);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], L"甲 b  丙       十 ");
    }
    const std::wstring row = symbol_page_rows(file, 0)[0];
    for (const auto& [cell, symbol] : std::initializer_list<std::pair<int, std::wstring_view>>{
             {0, L"甲"}, {1, L"b"}, {2, L"丙"}, {3, L""}, {5, L"十"}, {9, L""}, {10, L""}})
        EXPECT_EQ(symbol_in_cell(row, cell), symbol) << cell;
    EXPECT_EQ(symbol_in_cell(symbol_page_rows(file, 0)[1], 1), L"乙乙");

    std::string many;
    for (int page = 0; page < 250; ++page)
        many += "┌─┬\r\nh\r\nh\r\n│Ａ│甲\r\n└─┘\r\n";
    write_file(L"many.dat", many);
    EXPECT_EQ(read_symbol_file(path(L"many.dat"), L"┌─┬").pageLines.size(), size_t{kMostSymbolPages});
    EXPECT_TRUE(read_symbol_file(path(L"missing.dat"), L"┌─┬").pageLines.empty());
}

TEST_F(SymbolPages, APointFindsItsCell) {
    const SymbolMetrics metrics;
    for (const auto& [x, y, row, cell] : std::initializer_list<std::tuple<int, int, int, int>>{
             {metrics.gridLeft, metrics.gridTop, 0, 0},
             {metrics.column_x(3) - 1, metrics.gridTop + metrics.rowHeight * 2 + 1, 2, 0},
             {metrics.column_x(3), metrics.gridTop, 0, 1},
             {metrics.column_x(29) + 1, metrics.gridTop + metrics.rowHeight * 25, 25, 9}}) {
        const std::optional<SymbolCell> found = symbol_cell_at(metrics, {x, y});
        ASSERT_TRUE(found) << x << "," << y;
        EXPECT_EQ(found->row, row);
        EXPECT_EQ(found->cell, cell);
    }
    for (const POINT outside : {POINT{metrics.gridLeft - 1, metrics.gridTop}, POINT{metrics.gridLeft, 0},
                                POINT{metrics.column_x(30), metrics.gridTop},
                                POINT{metrics.gridLeft, metrics.gridTop + 26 * metrics.rowHeight}})
        EXPECT_FALSE(symbol_cell_at(metrics, outside));
}

// Four sizes, by the system's age and the desktop font's height, each scaled (rounded) but the older label offset.
TEST_F(SymbolPages, TheCellSizeFollowsTheSystemAndTheDesktopFont) {
    const ScopedValue dpi(gDpiPercent, 150);
    const struct {
        bool windows8OrLater;
        int fontHeight;
        SymbolMetrics expected;
    } cases[] = {
        {false, 16, {21, 48, 24, 7, 45}},
        {false, 17, {24, 54, 29, 8, 45}},
        {true, 16, {21, 48, 24, 12, 45}},
        {true, 17, {20, 45, 23, 14, 45}},
    };
    for (const auto& [windows8OrLater, fontHeight, expected] : cases) {
        const SymbolMetrics metrics = symbol_metrics_for(windows8OrLater, fontHeight);
        EXPECT_EQ(
            std::tuple(metrics.cellWidth, metrics.gridLeft, metrics.rowHeight, metrics.labelOffset, metrics.gridTop),
            std::tuple(expected.cellWidth, expected.gridLeft, expected.rowHeight, expected.labelOffset,
                       expected.gridTop))
            << windows8OrLater << " " << fontHeight;
    }
}

class SymbolTable : public EditorTest {
protected:
    SymbolTable() {
        run(L"[insert mode][def cf12=[%@cf12=%@cf12+1]][%@cf12=0]");
        set_text(L"");
        reindex_symbol_table(); // the table an earlier test left, perhaps of a user's copy since deleted
        EXPECT_EQ(run(L"[symbol table]"), L"");
        EXPECT_NE(gSymbolWindow, nullptr);
        CheckDlgButton(gSymbolWindow, IDC_SYMBOL_ONCE, BST_CHECKED);
    }

    static void key(WPARAM code) {
        const HWND focus = GetDlgItem(gSymbolWindow, IDC_SYMBOL_INSERT_LAST);
        SendMessageW(focus, WM_KEYDOWN, code, 0);
    }
};

TEST_F(SymbolTable, ALetterAndADigitOrAClickTypeTheCellsSymbol) {
    key(VK_NEXT);
    EXPECT_EQ(shown_symbol_page(), 1);
    key('E');
    key('5'); // an empty cell: the row is still chosen
    EXPECT_TRUE(IsWindowVisible(gSymbolWindow));
    key('2');
    EXPECT_EQ(text(), L"＞");
    run(L"[symbol table]");
    set_text(L"");
    run(L"[message 選一個符號]");
    key('C');
    key('0');
    EXPECT_EQ(text(), L"﹀");
    EXPECT_EQ(status_text(), L"") << "the message row is cleared after an insertion";
    EXPECT_FALSE(IsWindowVisible(gSymbolWindow));
    EXPECT_EQ(value(L"%@cf12"), L"2");

    run(L"[symbol table]");
    EXPECT_EQ(shown_symbol_page(), 1);
    const SymbolMetrics metrics = symbol_metrics();
    SendMessageW(gSymbolWindow, WM_LBUTTONDOWN, 0,
                 MAKELPARAM(metrics.column_x(3) + 1, metrics.gridTop + metrics.rowHeight / 2));
    EXPECT_EQ(text(), L"﹀）");

    // Nothing chosen: the insert button types the last one again, and the window stays when it is asked to. What a
    // command left in %String meanwhile is not typed.
    run(L"[symbol table]");
    CheckDlgButton(gSymbolWindow, IDC_SYMBOL_ONCE, BST_UNCHECKED);
    SendMessageW(gSymbolWindow, WM_COMMAND, IDC_SYMBOL_INSERT_LAST, 0);
    EXPECT_EQ(text(), L"﹀））");
    EXPECT_TRUE(IsWindowVisible(gSymbolWindow));
    run(L"[getphrase ~ab]");
    SendMessageW(gSymbolWindow, WM_COMMAND, IDC_SYMBOL_INSERT_LAST, 0);
    EXPECT_EQ(text(), L"﹀）））");
    press(L"c-z");
    press(L"c-z");
    EXPECT_EQ(text(), L"﹀）");
}

TEST_F(SymbolTable, ATypedPageNumberAndThePageKeysChooseThePage) {
    ASSERT_GT(symbol_page_count(), 3);
    ASSERT_LT(symbol_page_count(), 10);
    key('3');
    EXPECT_EQ(shown_symbol_page(), 2);
    key(VK_PRIOR);
    key(VK_PRIOR);
    key(VK_PRIOR);
    EXPECT_EQ(shown_symbol_page(), symbol_page_count() - 1);
    key('0'); // no such page: dropped
    EXPECT_EQ(shown_symbol_page(), symbol_page_count() - 1);
}

TEST_F(SymbolTable, AReadOnlyDocumentGetsNoSymbol) {
    set_text(L"x");
    run(L"[set filereadonly on]");
    key('A');
    key('1');
    run(L"[set filereadonly off]");
    EXPECT_EQ(text(), L"x");
}

TEST_F(SymbolTable, EditingMakesTheUsersOwnCopyOfTheTableAndOpensIt) {
    const std::wstring own = user_path(L"MySymbol.dat");
    DeleteFileW(own.c_str());
    EXPECT_EQ(run(L"[modify symbol]"), L"");
    EXPECT_EQ(value(L"%FullName"), own);
    const std::wstring copied = text();
    EXPECT_THAT(copied, testing::HasSubstr(L"┌─┬"));
    EXPECT_THAT(copied, testing::Not(testing::HasSubstr(L"------")));
    EXPECT_EQ(read_file(own).substr(0, 2), "\xFF\xFE");

    // The table now comes from the copy.
    run(L"[q]");
    write_file(own, "\xEF\xBB\xBF┌─┬\r\nh\r\nh\r\n│Ａ│甲│\r\n└─┘\r\n");
    set_text(L"");
    run(L"[symbol table]");
    EXPECT_EQ(symbol_page_count(), 1);
    key('A');
    key('1');
    EXPECT_EQ(text(), L"甲");
    DeleteFileW(own.c_str());
    run(L"[modify symbol][q]");
    DeleteFileW(own.c_str());
}

} // namespace
