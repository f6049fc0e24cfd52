#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "edit/forms/table_checks.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/services.h"
#include "support/editor_test.h"

namespace {

// Moving into a cell would enter form mode by itself.
class FieldJobs : public EditorTest {
    const ScopedValue<int> noAutoForm{gAutoForm, 0};
};

constexpr std::wstring_view kTable = L"┌───┬──┐\n"
                                     L"│甲    │右  │\n"
                                     L"├───┼──┤\n"
                                     L"│      │下  │\n"
                                     L"└───┴──┘";

// In the first cell, behind 甲.
constexpr std::wstring_view kIntoFirstCell = L"[down][right][right][form]";

TEST_F(FieldJobs, TypingStaysInTheFieldAndGrowsTheTable) {
    set_text(kTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    ASSERT_TRUE(in_form_mode());
    ASSERT_EQ(run(LR"("乙丙")"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│甲乙丙│右  │\n├───┼──┤\n│      │下  │\n└───┴──┘");
    gUserActionStart = true;
    ASSERT_EQ(run(LR"("丁戊")"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│甲乙丙│右  │\n│丁戊  │    │\n├───┼──┤\n│      │下  │\n└───┴──┘");
    EXPECT_TRUE(in_form_mode());
    EXPECT_EQ(gCurrentFieldBox.bottom_line, 2);
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"3,7");
    ASSERT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│甲乙丙│右  │\n├───┼──┤\n│      │下  │\n└───┴──┘");
}

// The cursor may stand just past the field's right edge, where typing goes on below, and no further.
TEST_F(FieldJobs, TheCursorStopsJustPastTheFieldsRightEdge) {
    for (const auto& [macro, column] :
         {std::pair{L"[column 9]", L"9"}, {L"[column 10]", L"8"}, {L"[column 1]", L"3"}}) {
        SCOPED_TRACE(printable(macro));
        set_text(kTable);
        ASSERT_EQ(run(kIntoFirstCell), L"");
        ASSERT_EQ(run(macro), L"");
        EXPECT_EQ(value(L"%Column"), column);
    }
}

// A character beyond the first plane is two units and two columns: it wraps whole, like any other.
TEST_F(FieldJobs, WideCharactersOfTwoUnitsWrapWholeInAField) {
    set_text(kTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    ASSERT_EQ(run(LR"("𠀀𠀁𠀂")"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│甲𠀀𠀁│右  │\n│𠀂    │    │\n├───┼──┤\n│      │下  │\n└───┴──┘");
}

TEST_F(FieldJobs, DeletingInAFieldLeavesTheOthersAlone) {
    set_text(kTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    ASSERT_EQ(run(L"[rubout]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│      │右  │\n├───┼──┤\n│      │下  │\n└───┴──┘");
    ASSERT_EQ(run(L"[next field][delete line]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│      │    │\n├───┼──┤\n│      │下  │\n└───┴──┘");
    ASSERT_EQ(run(L"[next field][next field]\"ab\"[begin field][delete char]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│      │    │\n├───┼──┤\n│      │b下 │\n└───┴──┘");
}

TEST_F(FieldJobs, SplittingAndJoiningWorkOnTheFieldsLines) {
    set_text(kTable);
    ASSERT_EQ(run(L"[down][right][form]\"ab\"[split]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│ab    │右  │\n│甲    │    │\n├───┼──┤\n│      │下  │\n└───┴──┘");
    ASSERT_EQ(run(L"[up][join]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│ab甲  │右  │\n│      │    │\n├───┼──┤\n│      │下  │\n└───┴──┘");
}

} // namespace

namespace {

constexpr std::wstring_view kTallCellTable = L"┌───┬──┐\n"
                                             L"│甲    │右  │\n"
                                             L"│乙    │    │\n"
                                             L"├───┼──┤\n"
                                             L"│      │下  │\n"
                                             L"└───┴──┘";

std::wstring mark_span() {
    const Mark& mark = *gCurrentMark;
    return concat(std::to_wstring(mark.firstLineNo), L"-", std::to_wstring(mark.lastLineNo), L":",
                  std::to_wstring(mark.firstColumn), L"-", std::to_wstring(mark.lastColumn),
                  mark.isField ? L" field" : L"");
}

// In a field, marking lines starts at the cursor's line, as wide as the field, and grows as it is repeated lower down.
TEST_F(FieldJobs, MarkLineInAFieldStartsAtTheCursorsLineAndGrowsWhenRepeated) {
    set_text(kTallCellTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    ASSERT_EQ(run(L"[mark line]"), L"");
    EXPECT_EQ(mark_span(), L"1-1:2-7 field");
    ASSERT_EQ(run(L"[down][mark line]"), L"");
    EXPECT_EQ(mark_span(), L"1-2:2-7 field");
    // A mark in another field is not extended there: marking begins again.
    ASSERT_EQ(run(L"[next field][mark line]"), L"");
    EXPECT_EQ(mark_span(), L"1-1:10-13 field");
    // Brought back in another field, it keeps its height and takes that field's width.
    ASSERT_EQ(run(L"[unmark][prev field][remark]"), L"");
    EXPECT_EQ(mark_span(), L"1-1:2-7 field");
}

// The mark names a field of the form, and goes with it: a copy made later would put the field's text into the
// table as a line without its borders.
TEST_F(FieldJobs, LeavingTheFormDropsAFieldMarkButNoOtherMark) {
    set_text(kTallCellTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    ASSERT_EQ(run(L"[mark line]"), L"");
    ASSERT_EQ(mark_span(), L"1-1:2-7 field");
    ASSERT_EQ(run(L"[free form]"), L"");
    EXPECT_FALSE(*gCurrentMark);
    EXPECT_EQ(run(L"[line 4][copy mark]"), L"Mark/RequireAny");
    EXPECT_EQ(text(), kTallCellTable);

    ASSERT_EQ(run(L"[line 2][mark line][right][right][form]"), L"");
    ASSERT_TRUE(gCurrentDocument->formMode);
    ASSERT_EQ(run(L"[free form]"), L"");
    EXPECT_EQ(mark_span(), L"1-1:0-16383");
}

TEST_F(FieldJobs, MarkLineInAFieldCopiesOnlyTheMarkedLinesOfIt) {
    set_text(kTallCellTable);
    ASSERT_EQ(run(kIntoFirstCell), L"");
    // Below the cursor's line, as lines are copied anywhere.
    ASSERT_EQ(run(L"[mark line][next field][next field][copy mark]"), L"");
    EXPECT_EQ(text(), L"┌───┬──┐\n│甲    │右  │\n│乙    │    │\n├───┼──┤\n│      │下  │\n│甲    │    │\n└───┴──┘");
}

} // namespace

namespace {

TEST_F(FieldJobs, AChangeMadeBehindTheFormsBackIsNoticedBeforeTheNextKey) {
    set_text(concat(L"above\n", kTable));
    ASSERT_EQ(run(L"[down][down][right][right][form]"), L"");
    ASSERT_TRUE(in_form_mode());
    // As a command that knows nothing of forms would: the table moves down a line.
    insert_line_at(*gCurrentDocument, 0, L"new");
    run(L"[down]");
    ASSERT_EQ(run(LR"("乙")"), L"");
    EXPECT_EQ(text(), concat(L"new\nabove\n", L"┌───┬──┐\n│甲乙  │右  │\n├───┼──┤\n│      │下  │\n└───┴──┘"));
}

} // namespace

namespace {

TEST_F(FieldJobs, PastedLinesGoIntoTheFieldAndTheTableGrowsForThem) {
    // What does not fit goes on into the field's next line, as reflow would carry it.
    set_text(concat(L"丙丁戊己庚辛壬\n", kTable));
    ASSERT_EQ(run(L"[mark line][copy clipboard][unmark][down][down][right][right][form][paste]"), L"");
    EXPECT_EQ(text(), concat(L"丙丁戊己庚辛壬\n", L"┌───┬──┐\n│丙丁戊│右  │\n│己庚辛│    │\n│壬甲  │    │\n├───┼──┤\n"
                                                  L"│      │下  │\n└───┴──┘"));
}

} // namespace

TEST_F(FieldJobs, LongTextTypedIntoACellKeepsTheBordersStraight) {
    for (const std::wstring_view into : {L"[down][right][form]", L"[down][end line][left][left][form]"})
        for (const std::wstring_view typed :
             {L"一二三四五六七八九十一二三四五", L"abc一二三四五六七def八九十ghijk", L"a一b二c三d四e五f六g七h八i九"}) {
            SCOPED_TRACE(printable(concat(into, typed)));
            set_text(kTable);
            ASSERT_EQ(run(into), L"");
            ASSERT_TRUE(in_form_mode());
            type(typed);
            EXPECT_FALSE(find_broken_table_line(*gCurrentDocument)) << printable(text());
            const std::wstring all = text();
            std::wstring kept;
            for (const wchar_t unit : all)
                if (!is_box_char(unit) && !contains(L" \n甲右下", unit))
                    kept += unit;
            EXPECT_TRUE(contains(kept, typed)) << printable(all);
        }
}

namespace {

constexpr std::wstring_view kFullField = L"┌────┐\n"
                                         L"│12345678│\n"
                                         L"│9a      │\n"
                                         L"│        │\n"
                                         L"│甲乙丙丁│\n"
                                         L"│戊      │\n"
                                         L"└────┘";

TEST_F(FieldJobs, TextPushedPastTheFieldsEdgeGoesOnIntoTheNextLineOfItsParagraph) {
    check_edits({
        // Latin words are joined with a blank, as reflow joins them; the table keeps its height.
        {.before = std::wstring(kFullField),
         .macro = L"[down][right][form]\"0\"",
         .after = L"┌────┐\n│01234567│\n│8 9a    │\n│        │\n│甲乙丙丁│\n│戊      │\n└────┘"},
        // Before an empty line the paragraph ends, so what is pushed takes a line of its own there.
        {.before = std::wstring(kFullField),
         .macro = L"[down][down][right][form]\"bcdefgh\"",
         .after = L"┌────┐\n│12345678│\n│bcdefgh9│\n│a       │\n│        │\n│甲乙丙丁│\n│戊      │\n└────┘"},
        // Chinese text is joined without a blank, and a push runs on through every full line.
        {.before = std::wstring(kFullField),
         .macro = L"[line 5][right][form]\"子丑\"",
         .after = L"┌────┐\n│12345678│\n│9a      │\n│        │\n│子丑甲乙│\n│丙丁戊  │\n└────┘"},
    });
    // Typing with reflow on pushes the text on as above and reflows nothing of its own: the line below keeps its text.
    {
        const ScopedValue autoReflow(gAutoReflow, true);
        check_edits({
            {.before = L"┌────┐\n│aaa bbbb│\n│c       │\n│d       │\n└────┘",
             .macro = L"[down][right][right][right][right][form]\"x\"",
             .after = L"┌────┐\n│aaax    │\n│bbbb c  │\n│d       │\n└────┘"},
        });
    }
    check_edits({
        // Words typed one key at a time in front of a narrow cell's text fill its lines as one reflow of the
        // finished text would: a word carried down with the text it was typed against goes back up once a blank
        // parts them.
        {.before = L"┌─────┐\n│text      │\n│          │\n└─────┘\n右邊",
         .macro = L"[down][right][form]\"one two three six \"",
         .after = L"┌─────┐\n│one two   │\n│three six │\n│text      │\n└─────┘\n右邊"},
        {.before = L"┌─────┐\n│甲乙丙丁戊│\n│己        │\n└─────┘",
         .macro = L"[down][right][form]\"ab 寅卯 cd\"",
         .after = L"┌─────┐\n│ab 寅卯 cd│\n│甲乙丙丁戊│\n│己        │\n└─────┘"},
        // A line that could take the next one's start before the key was broken there by the user, and stays so.
        {.before = L"┌─────┐\n│ab        │\n│cd        │\n└─────┘",
         .macro = L"[line 3][right][right][right][form]\"x\"",
         .after = L"┌─────┐\n│ab        │\n│cdx       │\n└─────┘"},
    });
    check_edits({
        // Blanks typed in front push the text on; where they would leave no room for a character, they give way,
        // and nothing is cut off at the edge.
        {.before = L"┌──┐\n│ab  │\n└──┘", .macro = L"[down][right][form]\"     \"", .after = L"┌──┐\n│  ab│\n└──┘"},
        {.before = L"┌──┐\n│甲  │\n│b   │\n└──┘",
         .macro = L"[down][right][form]\"   \"",
         .after = L"┌──┐\n│  甲│\n│b   │\n└──┘"},
        // A mark typed just past the edge combines with the character before it, on its line.
        {.before = L"┌──┐\n│    │\n└──┘",
         .macro = L"[down][right][form]\"abcd\u0301e\"",
         .after = L"┌──┐\n│abcd\u0301│\n│e   │\n└──┘"},
    });
    // The word that does not fit is split at the edge when the user chose so, and the hyphen goes when it is joined.
    {
        const ScopedValue splitWords(gReflowChoices.splitWords, true);
        check_edits({
            {.before = L"┌────┐\n│aa bbbbb│\n│        │\n└────┘",
             .macro = L"[down][right][form]\"x\"",
             .after = L"┌────┐\n│xaa bbb-│\n│bb      │\n└────┘"},
            {.before = L"┌────┐\n│aa bbbbb│\n│        │\n└────┘",
             .macro = L"[down][right][form]\"yx\"",
             .after = L"┌────┐\n│yxaa bb-│\n│bbb     │\n└────┘"},
        });
    }
    // Typed just past the edge of a full line, the text goes on at the start of the field's next line, and the
    // cursor stays behind it.
    set_text(kFullField);
    ASSERT_EQ(run(L"[down][right][form][end field]\"x\""), L"");
    EXPECT_EQ(printable(std::wstring(line_text(*gCurrentDocument, 2))), printable(L"│x9a     │"));
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"3,4");
}

} // namespace
