#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/line_store.h"
#include "edit/services.h"
#include "support/editor_test.h"

namespace {

class Typing : public EditorTest {
protected:
    Typing() { gTypingMode = TypingMode::Insert; }

    static std::wstring typed(std::wstring_view units) {
        set_text(L"");
        type_string_in_mode(units, gTypingMode);
        return text();
    }
};

TEST_F(Typing, InsertsWholeCharactersAndLeavesTheCursorBehindThem) {
    check_edits({
        {L"甲乙", LR"("\6a𠀀b")", L"甲a𠀀b乙"},
        {L"a", LR"("\6\6\6中")", L"a  中"},
        {L"xy", L"\"e\u0301中👨\u200D👩\u200D👧❤\uFE0F!\"", L"e\u0301中👨\u200D👩\u200D👧❤\uFE0F!xy"},
        {L"👧", L"\"👨\u200D👩!\"", L"👨\u200D👩!👧"},
        {L"", L"[put 𠀀 a][asc 4E2D][asc 65]", L"𠀀 a中A"},
    });
    EXPECT_EQ(value(L"%Column"), L"8");
    EXPECT_EQ(value(L"%CharNdx"), L"7");
    EXPECT_TRUE(gCurrentDocument->modified);
}

TEST_F(Typing, ReplacingKeepsTheColumnsOfWhatFollows) {
    check_edits({
        {L"中x", LR"("\Ra")", L"a x"},
        {L"abx", LR"("中")", L"中x"},
        {L"a文x", LR"("中")", L"中 x"},
        {L"𠀀x", LR"("a")", L"a x"},
        {L"文x", LR"("𠀀")", L"𠀀x"},
        {L"e\u0301x", LR"("a")", L"ax"},
        {L"abcde", L"\"e\u0301👨\u200D👩\"", L"e\u0301👨\u200D👩de"},
        {L"a", LR"("中文")", L"中文"},
    });
}

TEST_F(Typing, TabsAndLineEndsMoveOn) {
    EXPECT_EQ(typed(L"a\tb"), L"a       b");
    EXPECT_EQ(typed(L"a\r\nb"), L"a\nb");
    EXPECT_EQ(typed(L"\n\r\nb"), L"\n\nb");
    EXPECT_EQ(typed(L"a\rb\nc"), L"a\nb\nc");
    gTabExpand = TabExpand::Off;
    EXPECT_EQ(typed(L"a\tb"), L"a b");
}

TEST_F(Typing, AFullLineAndAReadOnlyTextRefuse) {
    const std::wstring full = std::wstring(kMaxLineUnits - 1, L'a') + L'z';
    set_text(full);
    EXPECT_EQ(run(L"'x'"), L"Edit/LineTooLong");
    cursor_to_line_end();
    EXPECT_EQ(run(L"'x'"), L"Cursor/EndOfLine");
    EXPECT_TRUE(text() == full);

    set_text(L"a");
    gCurrentDocument->readOnly = true;
    type_char(L'x');
    EXPECT_EQ(std::exchange(gErrorKey, {}), L"Process/ReadOnly");
    gCurrentDocument->inCommandLine = true;
    EXPECT_EQ(run(L"'xy'[split]"), L"Process/ReadOnly");
    EXPECT_EQ(gCurrentDocument->commandLine, L"xy");
    EXPECT_EQ(text(), L"a");
}

TEST_F(Typing, DeletingTakesWholeCharactersAndNeverJoins) {
    check_edits({
        {L"𠀀e\u0301x", L"[delete char][delete char]", L"x"},
        {L"a\nb", LR"("\6"[delete char])", L"a\nb"},
        {L"\nb", L"[delete char]", L"b"},
        {L"x", L"'中👨\u200D👩'[rubout]", L"中x"},
        {L"a\nb", LR"("\2"[rubout])", L"a\nb"},
        {L"\nb", LR"("\6"[rubout])", L"b"},
        {L"", L"'abcd'[rubout 3]", L"acd"},
    });
}

TEST_F(Typing, TheCommandLineIsEditedLikeALineAndLeavesTheTextAlone) {
    set_text(L"text");
    gCurrentDocument->inCommandLine = true;
    EXPECT_EQ(run(L"'e 中文x'[rubout][rubout]'𠀀'"), L"");
    EXPECT_EQ(gCurrentDocument->commandLine, L"e 中𠀀");
    EXPECT_EQ(gCurrentDocument->cmdColumn, 6);
    EXPECT_EQ(text(), L"text");
    EXPECT_FALSE(gCurrentDocument->modified);
}

TEST_F(Typing, VerticalTypingRunsDownADisplayColumn) {
    check_edits({
        {L"", LR"([set typing v]"\6\6春風"[set typing h])", L"  春\n  風\n"},
        {L"天甲人\nab乙cd", LR"([set typing v]"\6春"[set typing h])", L"天春人\nab甲cd\n  乙"},
        {L"a中b\nwxyz", LR"([set typing v]"春"[set typing h])", L"春 b\na中yz\nwx"},
        {L"甲一\n乙二\n丙三", LR"([set typing v]"\R春風"[set typing h])", L"春一\n風二\n丙三"},
        {L"", L"[set typing v]'e\u0301x風'[set typing h]", L"e\u0301\nx\n風\n"},
        {L"", LR"([set typing v]"\6春風"[rubout][set typing h])", L" 春\n \n"},
    });
}

TEST_F(Typing, TheDirectionFollowsTheDocument) {
    run(L"[set typing v][e other.txt]");
    EXPECT_FALSE(gVerticalTyping);
    run(L"[e]");
    EXPECT_EQ(cursor_mode_text(), get_message_text(L"Cursor/CursorInsertV"));
}

TEST_F(Typing, ACompositionLeavesNoTrace) {
    gTypingMode = TypingMode::Replace;
    for (const int column : {2, 9}) {
        set_text(L"甲乙丙");
        cursor_to_column(column);
        ASSERT_TRUE(insert_chars_at_cursor(L"ㄓㄨ"));
        EXPECT_EQ(text(), column == 2 ? L"甲ㄓㄨ乙丙" : L"甲乙丙   ㄓㄨ");
        EXPECT_EQ(gCurrentDocument->column, column);
        remove_chars_from_line(column, 2);
        EXPECT_EQ(text(), L"甲乙丙");
        EXPECT_FALSE(gCurrentDocument->modified);
        EXPECT_FALSE(can_undo());
    }
}

TEST_F(Typing, AReportIsWrittenLineByLine) {
    using namespace std::literals;
    type_text(L"def a\0b\r\nset c\0  =d\n"sv);
    type_text(L"中");
    type_text(L"文");
    EXPECT_EQ(text(), L"def a=b\nset c   =d\n中文");
}

} // namespace
