#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "support/editor_test.h"

namespace {

class LineEditing : public EditorTest {
protected:
    LineEditing() { gTypingMode = TypingMode::Insert; }
};

TEST_F(LineEditing, SplittingIndentsTheNewLine) {
    check_edits({
        {L"甲乙", LR"("\6"[split]"|")", L"甲\n|乙"},
        {L"abc", LR"([split]"|")", L"\n|abc"},
        {L"  ab", LR"("\6\6\6\n|")", L"  a\n  |b"},
        {L"  ab", LR"("\6\n|")", L"\n  |ab"},
        {L"  ab", LR"("\6\6\6\6\n\n|")", L"  ab\n\n|"},
        {L"a\nb", LR"("\6"[insert line]"|")", L"a\n|\nb"},
    });
}

TEST_F(LineEditing, SplittingWithinMarginsLosesNoText) {
    check_edits({
        {L"  abcd", LR"([set margins 1 20 3]"\6\6\6\n|")", L"  a\n|bcd"},
        // A paragraph of one line keeps its own indentation, whatever the document's margins.
        {L"abcdef", LR"([set margins 5 20 1]"\6\6\n|")", L"ab\n|cdef"},
    });
    const ScopedValue byEnter(gCurrentKey, kKeyEnter);
    check_edits({{L"  abcd", LR"([set margins 1 20 3]"\6\6\6"[split]"|")", L"  a\n  |bcd"}});
}

TEST_F(LineEditing, JoiningSeparatesWordsButNotNumbers) {
    check_edits({
        {L"one  \n   two\nx", L"[join]", L"one two\nx"},
        {L"中\nb", L"[join]", L"中b"},
        {L"12\n34", L"[join]", L"1234"},
        {L"1,\n000", L"[join]", L"1,000"},
        {L"-\n$5", L"[join]", L"-$5"},
        {L"a.\n-b", L"[join]", L"a. -b"},
        {L"中\nb", LR"("\6\6\6"[join]"|")", L"中  |b"},
        {L"a\nb", LR"("\2"[join])", L"a\nb"},
        {L"ab\n  中文字", L"[set margins 1 7][join]", L"ab中文\n  字"},
        {L"ab\n  中文", L"[set margins 1 7][join]", L"ab中文"},
        {L"abcdefg\nh", L"[set margins 1 7][join]", L"abcdefg\nh"},
    });
}

TEST_F(LineEditing, NoLineGrowsPastTheLimit) {
    const std::wstring lines = std::wstring(kMaxLineUnits - 2, L'a') + L"\nbcd";
    check_edits({{lines, L"[join]", lines, L"Edit/LineTooLong"}, {lines, L"[line tab]", lines, L"Edit/LineTooLong"}});
}

TEST_F(LineEditing, ErasingAndShiftingMarkTheDocumentModified) {
    const EditCase cases[] = {
        {L"甲乙丙", LR"("\6"[erase end line])", L"甲"},
        {L"a  \nb ", L"[erase end space]", L"a\nb "},
        {L"a  \nb\n  ", L"[erase all end space]", L"a\nb\n"},
        {L"  abc", LR"("\6\6\6"[erase begin line])", L"bc"},
        {L"ab", LR"("\6\6\6"[erase begin line])", L""},
        {L"ab ", L"[line tab]", L"    ab"},
        {L"ab", L"[line backtab]", L""},
        {L"abc𠀀d", L"[line backtab]", L"d"},
        {L"  abc", LR"([set margins 1 20]"\6\6\6"[erase begin line]"|")", L"  |bc"},
        {L"    abc", LR"([set margins 1 20]"\6"[erase begin line]"|")", L" |   abc"},
    };
    for (const EditCase& edit : cases) {
        check_edits({edit});
        EXPECT_TRUE(gCurrentDocument->modified) << printable(edit.macro);
    }
}

// Macros keep a line number in the document; deleting that line or one above it moves it up with its text.
TEST_F(LineEditing, TheLineNumberKeptForMacrosFollowsDeletionsAboveIt) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[down][down][down][delete line]", L"3"},
        {L"[down][down][delete line]", L"2"},
        {L"[delete line][delete line]", L"1"},
        {L"[down][join]", L"2"},
        {L"[down][down][join]", L"3"},
        {L"[%NonReflowLine = %Line + 1][delete line]", L"1"},
    };
    for (const auto& [macro, expected] : cases) {
        set_text(L"1\n2\n3\n4\n5");
        ASSERT_EQ(run(L"[%NonReflowLine = 3]"), L"");
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_EQ(value(L"%NonReflowLine"), expected) << printable(macro);
    }
    write_file(L"other.txt", "a\r\nb\r\n");
    ASSERT_EQ(run(concat(L"[ed ", path(L"other.txt"), L"]")), L"");
    EXPECT_EQ(value(L"%NonReflowLine"), L"0");
}

TEST_F(LineEditing, ADeletedLineComesBackAboveTheCursor) {
    set_text(L"a\n很長的一行");
    cursor_down();
    EXPECT_TRUE(delete_line_keep());
    EXPECT_EQ(gCurrentDocument->row, 0);
    run(L"[undelete line][undelete line]");
    EXPECT_EQ(text(), L"很長的一行\n很長的一行\na");
}

TEST_F(LineEditing, TheCursorFollowsAnExchangedLine) {
    set_text(L"a\nb\nc");
    exchange_lines(Neighbour::Below);
    exchange_lines(Neighbour::Below);
    exchange_lines(Neighbour::Below);
    EXPECT_EQ(gErrorKey, L"Cursor/EndOfFile");
    exchange_lines(Neighbour::Above);
    EXPECT_EQ(text(), L"b\na\nc");
    EXPECT_EQ(gCurrentDocument->row, 1);
}

TEST_F(LineEditing, CleaningUpLeavesTheDocumentUnmodified) {
    check_edits({{L"a\rb\r\rc\nd\re", L"[ClearCR]", L"a\nb\n\nc\nd\ne"}});
    EXPECT_FALSE(gCurrentDocument->modified);
    check_edits({{L"　 　a　b\n　 \n  ", L"[ClearBOLFullBlank]", L"     a　b\n\n  "}});
    EXPECT_FALSE(gCurrentDocument->modified);
}

TEST_F(LineEditing, MacrosSeeTheRowsOfAWrappedLine) {
    set_text(L"head\ntail\nhead\ntail\nplain");
    for (const LineNo lineNo : {0, 1, 2, 3})
        set_line_flags(*gCurrentDocument, lineNo, lineNo % 2 == 0 ? kSoftRow | kSoftHead : kSoftRow);
    std::wstring seen;
    for (LineNo lineNo = 0; select_line(lineNo); ++lineNo)
        seen += value(L"%IsSoftLine") + value(L"%IsSoftLineHead") + value(L"%IsSoftLineTail") + L' ';
    EXPECT_EQ(seen, L"110 101 110 101 000 ");
}

} // namespace
