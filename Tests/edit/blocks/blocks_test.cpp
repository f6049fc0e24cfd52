#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "support/editor_test.h"

namespace {

using BlockCommands = EditorTest;

const std::wstring kFullLine(kMaxLineUnits, L'x');
constexpr wchar_t kConflict[] = L"Mark/Conflict";
constexpr wchar_t kTooLong[] = L"Edit/LineTooLong";

TEST_F(BlockCommands, CopiesEachTypeOfMarkInItsShape) {
    check_edits({
        {L"1\n2\n3", L"[mark line][down][mark line][copy mark]", L"1\n2\n1\n2\n3"},
        {L"1\n2\n3", L"[mark line][down][mark line][up][copy mark]", L"1\n2\n3", kConflict},
        {L"1\n2\n3", L"[bottom][mark line][top][copy mark][delete mark]", L"1\n3\n2"},
        {L"甲乙\nab", L"[mark block][down][right][mark block][column 4][copy mark]", L"甲乙\nab 甲\n   ab"},
        {L"ab\ncd", L"[right][mark block][down][mark block][top][begin line][copy mark][fill *]", L"ba*\ndc*"},
        {L"ab\ncd\nef", L"[mark block][down][mark block][copy mark]", L"ab\ncd\nef", kConflict},
        {L"ab\ncd\nef", L"[right][mark char][down][left][mark char][down][right][copy mark][insert mode]'|'",
         L"ab\ncd\ne|b\ncf"},
        {L"abc", L"[right 2][mark char][begin line][copy mark][uppercase]", L"cabC"},
        {L"abc", L"[mark char][copy mark]", L"abc", L"Cursor/CanNotInMark"},
        {L"abc", L"[copy mark]", L"abc", L"Mark/RequireAny"},
    });
}

TEST_F(BlockCommands, TypesAMarkOfOneLineIntoTheCommandLine) {
    set_text(L"甲乙丙");
    EXPECT_EQ(run(L"[right][mark block][cursor command][copy mark][move mark]"), L"");
    EXPECT_EQ(value(L"%CmdLine"), L"乙乙");
    EXPECT_EQ(text(), L"甲丙");
}

TEST_F(BlockCommands, DeletesEachTypeOfMark) {
    run(L"[insert mode]");
    check_edits({
        {L"1\n2\n3\n4", L"[mark line][down][mark line][bottom][delete mark]'|'", L"3\n|4"},
        {L"1\n2", L"[mark line][down][mark line][delete mark]", L""},
        {L"1\n2\n3\n4\n5", L"[mark line][down][mark line][delete mark][remark][delete mark]", L"5"},
        {L"a𠀀b\n\n甲x\nabcd", L"[right][mark block][line 4][column 2][mark block][delete mark]'|'", L"a|b\n\nx\nacd"},
        {L"abc\nx\ndef", L"[right][mark char][down 2][mark char][right][delete mark]'|'", L"a|f"},
        {L"a\nb\nc", L"[mark char][down][right][mark char][delete mark]", L"c"},
        {L"\nab\nc", L"[mark char][down][mark char][delete mark]", L"b\nc"},
        {L"a👨\u200D👩b", L"[right][mark char][delete mark]", L"ab"},
        {L"1\n2\n3", L"[bottom][mark line][push mark][top][mark line][delete mark][pop mark][delete mark]", L"2"},
        {L"abc", L"[delete mark]", L"abc", L"Mark/RequireAny"},
        {L"xxy\ny" + kFullLine.substr(1), L"[right 2][mark char][down][begin line][mark char][delete mark]",
         L"xx\n" + kFullLine.substr(1)},
        {L"one two\n  x three\nend", L"[set margins 1 40 1][right 4][mark char][down][left][mark char][delete mark]",
         L"one three\nend"},
    });
}

// In a table's cell the rest of the field closes up, and the borders stay.
TEST_F(BlockCommands, DeletesABlockInACellWithinItsField) {
    const ScopedValue noAutoForm(gAutoForm, false);
    const std::wstring table = L"┌────┬─┐\n│abcdefgh│x │\n│ijklmnop│y │\n└────┴─┘";
    check_edits({
        {table, L"[down][right][right][mark block][down][right][mark block][delete mark]",
         L"┌────┬─┐\n│adefgh  │x │\n│ilmnop  │y │\n└────┴─┘"},
        // A block that runs over the next field takes only this field's part.
        {table, L"[down][right][right 7][mark block][down][right 3][mark block][delete mark]",
         L"┌────┬─┐\n│abcdefg │x │\n│ijklmno │y │\n└────┴─┘"},
        {table, L"[down][right][right][mark block][down][right][mark block][delete mark][undo]", table},
        // A block that crosses the line between two rows of cells leaves that line whole.
        {L"┌────┬─┐\n│abcdefgh│x │\n├────┼─┤\n│ijklmnop│y │\n└────┴─┘",
         L"[down][right][right][mark block][down][down][right][mark block][delete mark]",
         L"┌────┬─┐\n│adefgh  │x │\n├────┼─┤\n│ilmnop  │y │\n└────┴─┘"},
    });
    EXPECT_FALSE(in_form_mode());
}

TEST_F(BlockCommands, MovesInEitherDirection) {
    run(L"[def move_mark_left=[cut clipboard][paste clipboard]]");
    check_edits({
        {L"1\n2\n3", L"[mark line][bottom][move mark]", L"2\n3\n1"},
        {L"1\n2\n3", L"[bottom][mark line][top][move mark]", L"1\n3\n2"},
        {L"1\n2", L"[mark line][move mark]", L"1\n2", kConflict},
        {L"abc\ndef", L"[mark block][down][mark block][up][right 2][move mark]", L"bac\nedf"},
        {L"abc\ndef", L"[right 2][mark block][down][mark block][up][begin line][move mark]", L"cab\nfde"},
        {L"abc\ndef", L"[down][mark block][up][move mark]", L"dabc\nef"},
        {L"甲乙丙", L"[mark char][end line][move mark]", L"乙丙甲"},
        {L"甲乙丙", L"[right 4][mark char][begin line][move mark]", L"丙甲乙"},
        {L"ab\ncd\nef", L"[down][right][mark char][down][left][mark char][top][move mark]", L"d\neab\ncf"},
        {L"ab\ncd", L"[right][mark char][down][left][mark char][end line][move mark]", L"adb\nc"},
    });
}

TEST_F(BlockCommands, ALineThatWouldGrowTooLongLeavesEverythingAsItWas) {
    const std::wstring below = L"a\nb\nc\n" + kFullLine;
    const std::wstring above = kFullLine + L"\na";
    check_edits({
        {below, L"[mark block][down][mark block][down][move mark]", below, kTooLong},
        {below, L"[mark char][bottom][move mark]", below, kTooLong},
        {above, L"[down][mark char][up][move mark]", above, kTooLong},
        {above, L"[down][mark block][up][move mark]", above, kTooLong},
    });
}

TEST_F(BlockCommands, MovesBetweenDocumentsUnlessTheSourceIsReadOnly) {
    set_text(L"1\n2\n3");
    Document& source = *gCurrentDocument;
    run(L"[mark line][down][mark line]");
    write_file(L"other.txt", "x");
    Document& target = *open_document(L"other.txt");

    source.readOnly = true;
    for (const auto* macro : {L"[move mark]", L"[delete mark]", L"[cut clipboard]", L"[fill x]", L"[uppercase]",
                              L"[interchange mark]", L"[xmove mark]", L"[shift left]"})
        EXPECT_EQ(run(macro), L"Process/ReadOnly") << printable(macro);
    EXPECT_FALSE(source.modified || target.modified);

    source.readOnly = false;
    EXPECT_EQ(run(L"[move mark]"), L"");
    EXPECT_EQ(text_of(source), L"3");
    EXPECT_EQ(text(), L"x\n1\n2");
    EXPECT_TRUE(source.modified && target.modified);

    target.readOnly = true;
    EXPECT_EQ(run(L"[mark line][down][mark line][cursor command][copy mark]"), L"Process/ReadOnly");
}

TEST_F(BlockCommands, ClosingADocumentTakesAllItsMarksAlong) {
    set_text(L"a\nb");
    run(L"[mark line]");
    write_file(L"other.txt", "x\r\ny");
    EXPECT_EQ(run(L"[e other.txt][mark line][push mark][down][mark line][push mark][q other.txt]"), L"");
    for (int pops = 0; pops < 3; ++pops) {
        EXPECT_FALSE(*gCurrentMark && !gCurrentMark->is_in(gCurrentDocument));
        run(L"[pop mark]");
    }
    EXPECT_EQ(run(L"[copy mark]"), L"Mark/RequireAny");
}

TEST_F(BlockCommands, OverlaysAndExchanges) {
    check_edits({
        {L"ab\n甲乙丙", L"[mark block][down][right][overlay block]", L"ab\n甲a 丙"},
        {L"ab\ncd", L"[mark line][down][overlay block]", L"ab\ncd", L"Mark/RequireBlock"},
        {L"abc", L"[mark block][right][mark block][overlay block]", L"abc", kConflict},
        {L"甲b\ncdef", L"[mark block][down][right][xmove mark]", L"  b\nc甲f"},
        {L"abx\ncdy", L"[mark block][down][right][mark block][xmove mark]", L"  x\n ab\n cd"},
        {L"1\n2\n3", L"[mark line][down][mark line][down][interchange mark]", L"3\n\n1\n2"},
        {L"甲-ab", L"[mark block][column 4][interchange mark]", L"ab-甲"},
        {L"甲-ab", L"[column 4][mark block][right][mark block][begin line][interchange mark]", L"ab-甲"},
        {L"abc", L"[right][mark block][right][mark block][begin line][interchange mark]", L"abc", kConflict},
        {L"abc", L"[mark block][interchange mark]", L"abc", L"Cursor/CanNotInMark"},
    });
}

TEST_F(BlockCommands, FillsAndChangesCase) {
    check_edits({
        {L"1234567\n", L"[right][mark block][down][right 4][mark block][fill ab]", L"1ababa7\n ababa"},
        {L"1234", L"[mark block][right 2][mark block][fill 𠀀]", L"𠀀 4"},
        {L"123", L"[mark block][fill ]", L" 23"},
        {L"1", L"[mark line][fill -]", std::wstring(1024, L'-')},
        {L"abc\n  甲\n defg", L"[right][mark char][down 2][right][mark char][fill *]", L"a**\n  **\n **fg"},
        {L"1", L"[mark block][fill]", L"1", L"Process/SyntaxError"},
        {L"1", L"[%@FillMarkText='#'][mark block][fill]", L"#"},
        {L"hello wORLD 3d中x ", L"[mark line][capitalize]", L"Hello World 3D中X "},
        {L"éaｂ", L"[mark line][uppercase]", L"ÉAｂ"},
        {L"AÉB\nCD", L"[right][mark char][down][left][mark char][lowercase]", L"AÉb\ncD"},
    });
}

TEST_F(BlockCommands, KeepsTrailingBlanksOnlyWhileTheyAreShown) {
    check_edits({
        {L"a b", L"[right 2][mark block][delete mark]", L"a"},
        {L"a b", L"[set eolspace on][right 2][mark block][delete mark][set eolspace off]", L"a "},
    });
}

} // namespace
