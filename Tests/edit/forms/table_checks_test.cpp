#include "edit/forms/table_checks.h"

#include "StdLib/text.h"
#include "edit/cursor/cursor.h"
#include "support/editor_test.h"

namespace {

using TableChecks = EditorTest;

const KeptGlobals kKept(gToldHowToFindBrokenLines);

constexpr std::wstring_view kWholeTable = L"┌────┬────┐\n"
                                          L"│甲      │乙      │\n"
                                          L"├────┼────┤\n"
                                          L"│        │        │\n"
                                          L"└────┴────┘";

TEST_F(TableChecks, CheckBrokenTableGivesTheFirstDamagedLineAndGoesThere) {
    const struct {
        std::wstring before;
        int result;
    } cases[] = {
        {concat(L"文字\n", kWholeTable, L"\n後"), 0},
        {L"┌────┐\n│甲      │\n│乙     │\n└────┘", 3},        // the right border one column short
        {L"┌────┐\n│甲      │\n│乙      │", 3},               // no bottom: broken at the last line
        {L"┌────\n│甲      │\n└────┘", 1},                    // no top-right corner
        {L"┌────┬────┐\n│甲  │  │乙      │\n└────┴────┘", 2}, // a line inside a cell
        {L"甲\n乙─│\n丙", 2},                                 // lines meeting without a joint
        // A note beside a table, and a table beside it, are no part of its border.
        {L"┌────┐注\n│甲      │一二\n└────┘三", 0},
        {L"┌──┐  ┌──┐\n│甲  │  │乙  │\n│丙  │  │丁  │\n└──┘  └──┘", 0},
        {L"┌──┐  ┌──┐\n│甲  │  │乙  │\n│丙  │  │丁 │\n└──┘  └──┘", 3},
    };
    for (const auto& [before, result] : cases) {
        SCOPED_TRACE(printable(before));
        set_text(before);
        run(L"[down]");
        EXPECT_EQ(run(L"[CheckBrokenTable]"), L"");
        EXPECT_EQ(value(L"%Result"), std::to_wstring(result));
        EXPECT_EQ(value(L"%Line"), std::to_wstring(result == 0 ? 2 : result));
        EXPECT_EQ(printable(text()), printable(before));
    }
}

TEST_F(TableChecks, ReplaceDataTakesPairsAndTurnsXIntoABlank) {
    const std::vector<std::wstring> lines = {L"; 註解",         L"",         L"┃,│",     L" x| , │ ",
                                             L"太長了的前面,│", L"a,太長了", L"沒有逗號"};
    const std::vector<ReplacePair> pairs = parse_replace_pairs(lines);
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(pairs[1].from, L" |");
    EXPECT_EQ(pairs[1].to, L"│");
    EXPECT_EQ(apply_replace_pairs(L"┃甲 |", pairs), L"│甲│");
    EXPECT_FALSE(apply_replace_pairs(L"│甲│", pairs));
}

TEST_F(TableChecks, FixBrokenFormMendsWhatReplaceDataKnowsAndAsksAboutTheRest) {
    set_text(L"┌────┐\n│甲      ┃\n│乙      │\n└────┘");
    EXPECT_EQ(run(L"[fixbrokenform]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(printable(text()), printable(L"┌────┐\n│甲      │\n│乙      │\n└────┘"));
    run(L"[undo]");
    EXPECT_EQ(printable(text()), printable(L"┌────┐\n│甲      ┃\n│乙      │\n└────┘"));

    const std::wstring broken = L"┌────┐\n│甲    │\n│乙      │\n└────┘";
    set_text(broken);
    expect_box(IDNO);
    expect_box(); // the first time, how to find such lines
    EXPECT_EQ(run(L"[fixbrokenform]"), L"");
    EXPECT_EQ(gInfoKey, L"Process/UserBreak");
    EXPECT_EQ(value(L"%Error"), L"1");
    EXPECT_EQ(printable(text()), printable(broken));
}

// The table to mend is the one at the cursor: a note or a table beside it asks for nothing.
TEST_F(TableChecks, FixBrokenFormLeavesWhatStandsBesideTheTable) {
    const struct {
        std::wstring before;
        std::wstring after;
        int column = 2;
        LineNo lineNo = 1;
    } cases[] = {
        {L"┌──┐  ┌──┐注\n│甲  │  │乙  │一二\n└──┘  └──┘", L"┌──┐  ┌──┐注\n│甲  │  │乙  │一二\n└──┘  └──┘"},
        // Only the table's own columns are mended, not what stands beside a broken line.
        {L"┌────┐\n│甲      ┃注━｜\n└────┘", L"┌────┐\n│甲      │注━｜\n└────┘"},
        {L"注━┌────┐\n注━│甲      ┃━\n注━└────┘", L"注━┌────┐\n注━│甲      │━\n注━└────┘"},
        // Of two broken tables side by side, the cursor's is mended, whichever starts higher.
        {L"┌──┐  ┌──┐\n│甲  ┃  │乙  ┃\n└──┘  └──┘", L"┌──┐  ┌──┐\n│甲  ┃  │乙  │\n└──┘  └──┘", 12},
        {L"┌──┐  ┌──┐\n│甲  ┃  │乙  ┃\n└──┘  └──┘", L"┌──┐  ┌──┐\n│甲  │  │乙  ┃\n└──┘  └──┘", 2},
        {L"        ┌──┐\n┌──┐  │乙  ┃\n│甲  ┃  └──┘\n└──┘", L"        ┌──┐\n┌──┐  │乙  ┃\n│甲  │  └──┘\n└──┘", 2, 2},
    };
    for (const auto& [before, after, column, lineNo] : cases) {
        SCOPED_TRACE(printable(before));
        set_text(before);
        cursor_to_line(lineNo);
        cursor_to_column(column);
        EXPECT_EQ(run(L"[fixbrokenform]"), L"");
        EXPECT_EQ(value(L"%Error"), L"0");
        EXPECT_EQ(printable(text()), printable(after));
    }
}

TEST_F(TableChecks, AnUnclosedTableEndsTheRepairAtTheLastLine) {
    set_text(L"┌────┐\n│甲      ┃");
    EXPECT_EQ(run(L"[fixbrokenform]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌────┐\n│甲      │"));
}

TEST_F(TableChecks, ClearCharBlanksTheTextAndClearGridTheLinesOfTheRange) {
    check_edits({
        {.before = L"標題\n┌──┐\n│甲a│", .macro = L"[clear char]", .after = L"    \n┌──┐\n│   │"},
        {.before = L"標題\n┌──┐\n│甲a│", .macro = L"[clear grid]", .after = L"標題\n        \n  甲a  "},
        // In a form, all but the fields' texts is table.
        {.before = L"┌──┐\n│甲乙│\n└──┘",
         .macro = L"[down][right][form][clear grid]",
         .after = L"        \n  甲乙  \n        "},
        {.before = L"┌──┬──┐\n│甲│乙│",
         .macro = L"[down][right][mark block][right][right][right][clear char]",
         .after = L"┌──┬──┐\n│  │乙│"},
    });
    set_text(L"┌──┐\n│甲│");
    run(L"[clear char]");
    run(L"[undo]");
    EXPECT_EQ(printable(text()), printable(L"┌──┐\n│甲│"));
}

} // namespace
