#include "StdLib/scope.h"
#include "docstore/browse/listing_test.h"
#include "edit/marks/mark.h"
#include "edit/reflow/soft_wrap.h"
#include "support/editor_test.h"

namespace {

using Sort = EditorTest;

constexpr wchar_t kBlockOfColumn2[] = L"[right 2][mark block][down 2][mark block]";

TEST_F(Sort, OrdersWholeLinesByTheOptions) {
    check_edits({
        {L"b\nA\na", L"[sort]", L"A\na\nb"},
        {L"b\na\nA", L"[sort]", L"a\nA\nb"},
        {L"b\na\nA", L"[sort /E]", L"A\na\nb"},
        {L"a\nc\nb", L"[sort /d]", L"c\nb\na"},
        {L"b\n\na", L"[sort]", L"\na\nb"},
        {L"ab\nab \nab", L"[sort]", L"ab \nab\nab"},
        {L"10\n9\nx\n-3", L"[sort /N]", L"-3\n9\n10\nx"},
        {L"10\n9\n-3", L"[sort /N /D]", L"10\n9\n-3"},
        {L"123456789012345678901\n99999999999\n-99999999999999999999\n-5", L"[sort /N]",
         L"-99999999999999999999\n-5\n99999999999\n123456789012345678901"},
        {L"007 b\n7 a", L"[sort /N]", L"007 b\n7 a"},
        {L"b\na\nB\na", L"[sort /U]", L"a\nb"},
        {L"b\na\nB\na", L"[sort /E /U]", L"B\na\nb"},
        {L"𠀀\n乙\n甲\nb", L"[sort]", L"b\n乙\n甲\n𠀀"},
        {L"b\na", L"[sort /Q]", L"a\nb", L"Process/SyntaxError"},
        {L"b\na", L"[sort /P 1,3 /D]", L"a\nb"},
    });
}

TEST_F(Sort, SortsOnlyTheLinesOfALineMark) {
    check_edits({
        {L"z\nc\nb\na", L"[down][mark line][down][mark line][sort]", L"z\nb\nc\na"},
        {L"z\nc\nc\na", L"[down][mark line][down 2][mark line][sort /U]", L"z\na\nc"},
    });
}

// Columns are display columns in each line, whatever stands before them.
TEST_F(Sort, ABlockSortsByItsColumnsAndTextOutsideMovesAlong) {
    check_edits({
        {L"1 zb\n2 ya\n3 xc", L"[right 3][mark block][down 2][mark block][sort]", L"2 ya\n1 zb\n3 xc"},
        {L"甲b\nxxa\n𠀀c", std::wstring(kBlockOfColumn2) + L"[sort]", L"xxa\n甲b\n𠀀c"},
        {L"甲a\nxxa\nyyb", std::wstring(kBlockOfColumn2) + L"[sort /U]", L"甲a\nyyb"},
        {L"x 10\ny 9\nz -3", L"[right 2][mark block][down 2][right 2][mark block][sort /N]", L"z -3\ny 9\nx 10"},
        {L"ab\nb\nac", L"[right][mark block][down 2][mark block][sort]", L"b\nab\nac"},
    });
}

TEST_F(Sort, ACharacterMarkSortsNothingButTheSortStillSucceeds) {
    set_text(L"b\na");
    EXPECT_EQ(run(L"[mark char][down][mark char][sort]"), L"");
    EXPECT_EQ(text(), L"b\na");
    EXPECT_EQ(gInfoKey, L"Sort/SortOK");
    EXPECT_TRUE(gCurrentDocument->modified);
}

TEST_F(Sort, ReportsSuccessAndMarksTheDocumentModified) {
    set_text(L"b\na");
    EXPECT_EQ(run(L"[down][right][sort]"), L"");
    EXPECT_EQ(gInfoKey, L"Sort/SortOK");
    EXPECT_TRUE(gCurrentDocument->modified);
    EXPECT_EQ(value(L"%Line"), L"2");

    set_text(L"b\na");
    gCurrentDocument->readOnly = true;
    EXPECT_EQ(run(L"[sort]"), L"Process/ReadOnly");
    EXPECT_EQ(text(), L"b\na");
    gCurrentDocument->readOnly = false;
}

TEST_F(Sort, OnlyTheDataRowsOfATableMove) {
    const std::wstring table = L"┌──┬──┐\n│b │2 │\n├──┼──┤\n│a │1 │\n│c │0 │\n└──┴──┘";
    check_edits({
        {table, L"[sort]", L"┌──┬──┐\n│a │1 │\n├──┼──┤\n│b │2 │\n│c │0 │\n└──┴──┘"},
        {table, L"[sort /D]", L"┌──┬──┐\n│c │0 │\n├──┼──┤\n│b │2 │\n│a │1 │\n└──┴──┘"},
        {table, L"[right 4][mark block][bottom][right 2][mark block][sort]",
         L"┌──┬──┐\n│c │0 │\n├──┼──┤\n│a │1 │\n│b │2 │\n└──┴──┘"},
        {L"x\n│b│\n│a│", L"[sort /T]", L"x\n│a│\n│b│"},
    });
}

TEST_F(Sort, IsTakenBackOnlyWhenAskedTo) {
    check_edits({
        {L"b\na\nc", L"[sort][undo]", L"a\nb\nc"},
        {L"b\na\nc", L"[sort /B][undo]", L"b\na\nc"},
        {L"b\na\nc", L"[sort /B][undo][redo]", L"a\nb\nc"},
        {L"b\na\nb\na", L"[sort /U /B][undo]", L"b\na\nb\na"},
        {L"apple 12\npear  3\nfig   120", L"[right 6][mark block][down 2][right 2][mark block][sort /N /D /B]",
         L"fig   120\napple 12\npear  3"},
        {L"apple 12\npear  3\nfig   120", L"[right 6][mark block][down 2][right 2][mark block][sort /N /D /B][undo]",
         L"apple 12\npear  3\nfig   120"},
    });
}

// Lines that /U removed take the cursor and the marks along to the last line that is left.
TEST_F(Sort, RemovingDuplicatesKeepsCursorAndMarksInTheText) {
    set_text(L"a\na\na\na");
    EXPECT_EQ(run(L"[mark line][bottom][mark line][sort /U]"), L"");
    EXPECT_EQ(text(), L"a");
    EXPECT_EQ(value(L"%Line"), L"1");
    EXPECT_LE(gCurrentMark->lastLineNo, 0);
}

TEST_F(Sort, RefusesUnderSoftWrap) {
    set_text(L"b\na");
    const ScopedValue wrapped(gScreenReflow, 1);
    EXPECT_EQ(run(L"[sort]"), L"Sort/ScreenReflow");
    EXPECT_EQ(text(), L"b\na");
}

using SortListing = Listing;

// The folder's own entries stay on top, with the top line or without it, and every file takes part.
TEST_F(SortListing, SortsEveryEntryBelowTheFoldersOwn) {
    make({{L"a.txt", 1}, {L"c.txt", 1}, {L"b.txt", 1}});
    const ScopeExit topAgain([] { gDirTop = true; });
    for (const std::wstring_view top : {L"ON", L"OFF"}) {
        SCOPED_TRACE(printable(top));
        set_option(L"DIRTOP", top);
        ASSERT_EQ(list(), L"");
        const LineNo first = listing_layout().firstEntryLineNo;
        ASSERT_EQ(run(L"[sort /D]"), L"");
        std::vector<std::wstring> names;
        for (LineNo lineNo = first; lineNo < gCurrentDocument->totalLines; ++lineNo)
            names.push_back(entry_name_field(line_text(*gCurrentDocument, lineNo), listing_layout()));
        EXPECT_THAT(names, testing::ElementsAre(top == L"ON" ? L"\\" : L".", L"..", L"c.txt", L"b.txt", L"a.txt"));
    }
}

} // namespace
