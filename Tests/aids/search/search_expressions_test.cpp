#include "StdLib/scope.h"
#include "aids/search/replace_loop.h"
#include "aids/search/search_state.h"
#include "edit/services.h"
#include "macro/variables/variables.h"
#include "screen/cells/screen_model.h"
#include "screen/paint/display.h"
#include "support/editor_test.h"

namespace {

// "|" is typed where the search left the cursor.
class SearchExpressions : public EditorTest {
protected:
    SearchExpressions() { run(L"[insert mode]"); }

    static void check_places(std::initializer_list<EditCase> cases) {
        for (const EditCase& expected : cases) {
            SCOPED_TRACE(printable(expected.macro));
            set_text(expected.before);
            EXPECT_EQ(printable(run(expected.macro + L"'|'")), printable(expected.error));
            EXPECT_EQ(printable(text()), printable(expected.after));
        }
    }
};

TEST_F(SearchExpressions, FindTheirPatternsInEachForm) {
    check_places({
        {L"xx\nab abc", L"[/abc/]", L"xx\nab |abc"},
        {L"abc abc", L"[L,abc,*]", L"abc |abc"},
        {L"x a]b", L"[/a]b/]", L"x |a]b"},
        {L"甲乙]丙\n乙]", L"[down][up][/乙]/]", L"甲|乙]丙\n乙]"},
        {L"中文 Ab", L"[/aB/]", L"中文 |Ab"},
        {L"中文 Ab", L"[end line][/中文/-]", L"|中文 Ab"},
        {L"ab\n中文ab", L"[bottom][end line][/文A/-]", L"ab\n中|文ab"},
        {L"xAy", L"[S/[a-z]A/]", L"|xAy"},
        {L"ab ab ab", L"[end line][/ab/*-]", L"|ab ab ab"},
        {L"x x", L"[right][/x/a]", L"|x x"},
        {L"x ^x", L"[/\\^x/]", L"x |^x"},
        {L"x$ x", L"[right][/x\\$/a]", L"|x$ x"},
        {L"ab x$", L"[S/x\\$/]", L"ab |x$"},
    });
}

TEST_F(SearchExpressions, AreNotTakenForCommandsOrTheReverse) {
    set_text(L"abc");
    expect_box();
    expect_box();
    EXPECT_EQ(run(L"[L_abc_][/]"), L"");
    EXPECT_EQ(boxes().size(), 2U);
    EXPECT_EQ(run(L"[if 0][/c/][end]'|'"), L"");
    EXPECT_EQ(text(), L"|abc");
    EXPECT_EQ(run(L"[def go=[/c/]'|']"), L"");
    EXPECT_EQ(run(L"[go]"), L"");
    EXPECT_EQ(text(), L"|ab|c");
}

TEST_F(SearchExpressions, TakeVariablesAsPlainTextAfterTheSplit) {
    run(L"[%x='a/b'][%y='b]']");
    check_places({
        {L"a/b", L"[L/%x/a]", L"|a/b"},
        {L"xb]", L"[L/%y/]", L"x|b]"},
        {L"%x a/b", L"[right][L!%x!a]", L"|%x a/b"},
        {L"%x  %x", L"[L/ %x/]", L"%x | %x"},
    });
    EXPECT_EQ(value(L"%SearchString"), L" %x");
}

TEST_F(SearchExpressions, HonourAnchorsWordsAndTheMark) {
    check_places({
        {L"x abc\n    abc", L"[/^abc/]", L"x abc\n    |abc"},
        {L"abc \nx abc", L"[/abc$/*]", L"abc \nx |abc"},
        {L" abc\nabc", L"[/^^abc/]", L" abc\n|abc"},
        {L"a-b a", L"[/a/w*]", L"a-b |a"},
        {L"cats cat", L"[/cat/w]", L"cats |cat"},
        {L"abc\n   d", L"[/cd/c]", L"ab|c\n   d"},
        {L"ab c\n   de", L"[/cd/cw]", L"|ab c\n   de"},
        {L"ab c\n   d e", L"[/cd/cw]", L"ab |c\n   d e"},
        {L"abc\n   de", L"[/cd$/c]", L"|abc\n   de"},
        {L"ab\nab\nab", L"[down][mark line][top][/ab/m]", L"ab\n|ab\nab"},
    });
    EXPECT_EQ(run(L"[/^abc$/]"), L"");
    EXPECT_EQ(value(L"%SearchLen"), L"3");
    run(L"[set semiword on]");
    check_places({{L"a-b", L"[right][/a/wa]", L"|a-b"}});
    run(L"[set semiword off]");
}

TEST_F(SearchExpressions, LeaveTheCursorWhereItWasOnAMiss) {
    check_places({
        {L"ab\ncd", L"[down][right][/zz/]", L"ab\nc|d"},
        {L"ab\ncd", L"[down][right][/zz/a]", L"ab\nc|d"},
        {L"ab\nab", L"[/ab/][find next][find next]", L"ab\n|ab"},
        {L"ABC", L"[/abc/e]", L"|ABC"},
        {L"ABC", L"[S/abc/]", L"|ABC"},
    });
    EXPECT_EQ(value(L"%Found"), L"0");
}

TEST_F(SearchExpressions, StopAtEveryEmptyHitOnce) {
    check_places({
        {L"ab\n\nc", L"[S/x*/*]", L"ab\n\nc|"},
        {L"ab\n\nc", L"[S/^/*]", L"ab\n\n|c"},
        {L"a\n\nb", L"[S/^$/]", L"a\n|\nb"},
    });
    set_text(L"ab\n\nc");
    run(L"[S/x*/*]");
    EXPECT_EQ(value(L"%Count"), L"6");
}

TEST_F(SearchExpressions, SurviveALongLineAndABadPattern) {
    set_text(std::wstring(16000, L'x'));
    EXPECT_EQ(run(L"[S/^(.|x)*$/]"), L"");
    set_text(std::wstring(16000, L'x') + L"\n" + std::wstring(16000, L'x'));
    EXPECT_EQ(run(L"[S/(.|x)*/c]"), L"");
    set_text(L"ab");
    expect_box();
    EXPECT_EQ(run(L"[right][S/a(/]'|'"), L"Process/SyntaxError");
    EXPECT_EQ(boxes().size(), 1U);
    EXPECT_EQ(text(), L"ab");
}

TEST_F(SearchExpressions, MoveOnWithFindNextAndBackWithFindPrev) {
    check_places({
        {L"a𠀀 a𠀀 a𠀀", L"[/a𠀀/][find next]", L"a𠀀 |a𠀀 a𠀀"},
        {L"aa aa", L"[S/a+/][find next]", L"aa |aa"},
        {L"ab ab ab", L"[end line][/ab/-][find prev]", L"ab ab |ab"},
        {L"ab ab ab", L"[/ab/][find next][find prev]", L"|ab ab ab"},
    });
    EXPECT_FALSE(gSearchState.upward);
}

// Replacing

class Replacing : public EditorTest {};

TEST_F(Replacing, ChangesTheHitsOfEachForm) {
    check_edits({
        {L"ab ab", L"[C/ab/xyz/*]", L"xyz xyz"},
        {L"ab ab", L"[C/ab/x/]", L"x ab"},
        {L"axb", L"[C/x/\\n/]", L"a\nb"},
        {L"axb", L"[C/x/\\n/p]", L"a\\nb"},
        {L"axbx", L"[C/x/\\r/*]", L"ab"},
        {L"aaa\nb", L"[R/a/aa/*]", L"aaaaaa\nb"},
        {L"ab\ncd", L"[R/b/xy/]'|'", L"axy|\ncd"},
        {L"ab\nab\ncd", L"[R/b/xy/*]'|'", L"axy\naxy|\ncd"},
        {L"ab", L"[C/b/x/][find next]'|'", L"ax|"},
        {L"ab12 cd3", L"[R/([a-z]+)([0-9]+)/$2$1/*]", L"12ab 3cd"},
        {L"cats cat", L"[R/cat/dog/w]", L"cats dog"},
        {L"abc\n   de", L"[C/cd/X/c]", L"abX\n   e"},
        {L"1x\n2\n3x\n4", L"[C/x//d*]", L"2\n4"},
        {L"1x\n2x\n3", L"[bottom][C/x//d*-]", L"3"},
        {L"x\nx\nz", L"[bottom][C/x/y/-*]", L"y\ny\nz"},
        {L"a\nb", L"[C/$/;/*]", L"a;\nb;"},
    });
    EXPECT_EQ(run(L"[%v='a/b']"), L"");
    set_user_variable(L"w", std::wstring(L"\\[up]Q"));
    check_edits({
        {L"a/b", L"[C/%v/c/]", L"c"},
        {L"ab\nxy", L"[down][C/x/%w/]", L"ab\n\\[up]Qy"},
        {L"ab\nxy", L"[down][C/x/\\n%w/]", L"ab\n\n\\[up]Qy"},
        {L"ab\ncd", L"[S/x\\r\\ny/][C/bc/Z/]", L"ab\ncd"},
    });
}

// The found highlight covers the text as it was put in, whatever the replacement as written looks like.
TEST_F(Replacing, HighlightWhatTheReplacementPutIn) {
    const struct {
        std::wstring_view before;
        std::wstring_view macro;
        std::wstring_view highlighted;
        std::wstring_view after; // with "|" typed at the cursor
    } cases[] = {
        {L"abc", L"[C/b/xyz/]", L"xyz", L"axyz|c"},
        {L"abc12 cd3", L"[R/([a-z]+)([0-9]+)/$2$1/]", L"12abc", L"12abc| 3cd"},
        {L"ab12", L"[R/b(1)/<$1>/]", L"<1>", L"a<1>|2"},
        {L"abc", L"[C/b/\\n12/]", L"12", L"a\n12|c"},
    };
    for (const auto& c : cases) {
        set_text(c.before);
        ASSERT_EQ(run(c.macro), L"") << printable(c.macro);
        std::wstring highlighted;
        for (const ScreenRow& row : build_frame(view_of(*gCurrentDocument)).rows)
            for (const ScreenCell& cell : row)
                if (cell.highlights & kFound)
                    highlighted += cell.text;
        EXPECT_EQ(printable(highlighted), printable(c.highlighted)) << printable(c.macro);
        run(L"'|'");
        EXPECT_EQ(printable(text()), printable(c.after)) << printable(c.macro);
    }
}

TEST_F(Replacing, UndoesAHitAcrossLinesInOneStep) {
    set_text(L"abc\n   de");
    gUserActionStart = true;
    EXPECT_EQ(run(L"[C/cd/X/c]"), L"");
    EXPECT_EQ(text(), L"abX\n   e");
    gUserActionStart = true;
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"abc\n   de");
}

TEST_F(Replacing, KeepsPiecesForFindNext) {
    set_text(L"axbxc");
    EXPECT_EQ(run(L"[C/x/\\n/][find next]"), L"");
    EXPECT_EQ(text(), L"a\nb\nc");
}

TEST_F(Replacing, RefusesWhatItCannotDoWhole) {
    const std::wstring longField(300, L'y');
    check_edits({
        {L"ab", L"[C/a/" + longField + L"/]", L"ab", L"Process/SyntaxError"},
        {L"a" + std::wstring(kMaxLineUnits - 1, L'b'), L"[C/a/xx/]", L"a" + std::wstring(kMaxLineUnits - 1, L'b'),
         L"Edit/LineTooLong"},
    });
    set_text(L"ab");
    gCurrentDocument->readOnly = true;
    EXPECT_EQ(run(L"[C/a/x/]"), L"Process/ReadOnly");
    gCurrentDocument->readOnly = false;
    EXPECT_EQ(text(), L"ab");
}

// In a table's cell the rest of the field moves and the borders stay; what would not fit is refused.
TEST_F(Replacing, KeepsAChangeInATableCellWithinItsField) {
    const std::wstring table = L"┌────┬─┐\n│abcdefgh│x │\n└────┴─┘";
    check_edits({
        {table, L"[C/cd/X/]", L"┌────┬─┐\n│abXefgh │x │\n└────┴─┘"},
        {table, L"[C/x/yy/]", L"┌────┬─┐\n│abcdefgh│yy│\n└────┴─┘"},
        {table, L"[C/cd/甲/]", L"┌────┬─┐\n│ab甲efgh│x │\n└────┴─┘"},
        {table, L"[C/cd/XYZ/]", table, L"Form/FieldFull"},
        {table, L"[C/x/乙乙/]", table, L"Form/FieldFull"},
    });
}

TEST_F(Replacing, AsksWhenToldAndUndoesInOneStep) {
    std::vector<ReplaceAnswer> answers;
    const ScopedValue ask(
        gAskReplace, +[] { return ReplaceAnswer::Yes; });
    static std::vector<ReplaceAnswer>* queue = &answers;
    gAskReplace = +[] {
        const ReplaceAnswer answer = queue->front();
        queue->erase(queue->begin());
        return answer;
    };
    answers = {ReplaceAnswer::No, ReplaceAnswer::All};
    set_text(L"x1\nx2\nx3\nx4");
    gUserActionStart = true;
    EXPECT_EQ(run(L"[C/x/y/q*]"), L"");
    EXPECT_EQ(text(), L"x1\ny2\ny3\ny4");
    EXPECT_TRUE(answers.empty());
    gUserActionStart = true;
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"x1\nx2\nx3\nx4");
    answers = {ReplaceAnswer::Cancel};
    EXPECT_EQ(run(L"[C/x/y/q*]"), L"");
    EXPECT_EQ(text(), L"x1\nx2\nx3\nx4");
    EXPECT_EQ(value(L"%Count"), L"0");
}

} // namespace
