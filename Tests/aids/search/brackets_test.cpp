#include "StdLib/path.h"
#include "StdLib/text.h"
#include "aids/search/brackets.h"
#include "aids/search/search_dialogs.h"
#include "aids/search/search_run.h"
#include "aids/search/search_state.h"
#include "support/editor_test.h"

namespace {

class Brackets : public EditorTest {
protected:
    Brackets() { run(L"[insert mode]"); }
};

TEST_F(Brackets, JumpToThePartnerOfTheSameKind) {
    check_edits({
        {L"(a(b)c)", L"[right bracket]'|'", L"(a(b)c|)"},
        {L"(a[)b]", L"[right bracket]'|'", L"(a[|)b]"},
        {L"(ab)", L"[end line][left][right bracket]'|'", L"|(ab)"},
        {L"(ab)", L"[end line][left bracket]'|'", L"|(ab)"},
        {L"「甲\n\n乙」", L"[right bracket]'|'", L"「甲\n\n乙|」"},
        {L"x「甲\n乙」", L"[bottom][end line][left bracket]'|'", L"x|「甲\n乙」"},
    });
    check_edits({
        {L"'a'", L"[right bracket]'|'", L"|'a'"},
        {L"(ab", L"[right bracket]'|'", L"|(ab"},
    });
    EXPECT_EQ(value(L"%Found"), L"0");
}

// On the command line the jump stays within it, and puts the cursor on the partner's column.
TEST_F(Brackets, JumpWithinTheCommandLine) {
    const struct {
        std::wstring_view typed;
        std::wstring_view moves;
        std::wstring_view after;
        bool found;
    } cases[] = {
        {L"e (a「b」)", L"[right 2][right bracket]", L"e (a「b」|)", true},
        {L"e (a「b」)", L"[end line][left bracket]", L"e |(a「b」)", true},
        {L"e 「b」x", L"[right 2][right bracket]", L"e 「b|」x", true},
        {L"e (ab", L"[right 2][right bracket]", L"e |(ab", false},
    };
    for (const auto& c : cases) {
        set_text(L"(\n)");
        run(L"[command toggle]");
        Document& document = *gCurrentDocument;
        document.commandLine = c.typed;
        document.cmdIndex = document.cmdColumn = document.cmdFirstShownColumn = 0;
        run(c.moves);
        EXPECT_EQ(value(L"%Found"), c.found ? L"1" : L"0") << printable(c.typed);
        run(L"'|'");
        EXPECT_EQ(printable(gCurrentDocument->commandLine), printable(c.after)) << printable(c.moves);
        EXPECT_EQ(text(), L"(\n)") << "the text is not searched";
        run(L"[command toggle]");
    }
}

class HelpAndMatch : public EditorTest {};

TEST_F(HelpAndMatch, HelpSearchesPlainAndPutsTheSearchBack) {
    set_text(L"abc");
    EXPECT_EQ(run(L"[S/a./]"), L"");
    EXPECT_EQ(run(L"[help 【基本操作】]"), L"");
    EXPECT_EQ(gInfoKey, L"String/HelpMsg");
    EXPECT_EQ(std::wstring(file_name_of(value(L"%FullName"))), L"QX.TXT");
    EXPECT_EQ(value(L"%SearchString"), L"a.");
    EXPECT_TRUE(gSearchIsRegex);
    EXPECT_EQ(run(L"[help 沒有這個詞的說明]"), L"Edit/NoSuchHelp");
    EXPECT_EQ(value(L"%Line"), L"1");
}

TEST_F(HelpAndMatch, MatchComparesWhatTheScreenShows) {
    set_text(L"abc");
    EXPECT_EQ(run(L"[match 1 1 abc]"), L"");
    EXPECT_EQ(value(L"%Found"), L"1");
    EXPECT_EQ(run(L"[match 1 2 bd]"), L"");
    EXPECT_EQ(value(L"%Found"), L"0");
    EXPECT_EQ(run(L"[match 0 1 abc]"), L"Process/SyntaxError");
}

TEST_F(HelpAndMatch, TheMarkerProbeLeavesTheSearchAsItWas) {
    set_text(L"ab\n#xy!");
    EXPECT_EQ(run(L"[S/b$/]"), L"");
    gSearchMissed = false;
    EXPECT_TRUE(probe_text_marker());
    EXPECT_EQ(value(L"%Line"), L"2");
    EXPECT_TRUE(gSearchIsRegex);
    EXPECT_FALSE(gSearchMissed);
    EXPECT_EQ(value(L"%SearchString"), L"b$");
    run(L"[end line]");
    EXPECT_FALSE(probe_text_marker());
}

class SearchDialogs : public EditorTest {
protected:
    SearchDialogs() { run(L"[insert mode]"); }
};

TEST_F(SearchDialogs, PrepareTheSearchFromTheirChoices) {
    using Anchor = SearchDialogRecord::Anchor;
    set_text(L"a\n\nb\n\nc");
    prepare_dialog_search({.anchor = Anchor::EmptyLine, .letters = L"*"}, DialogKind::Search, false, false);
    run_dialog_search(DialogKind::Search);
    EXPECT_EQ(value(L"%Count"), L"2");
    EXPECT_EQ(value(L"%SearchOption"), L"");

    set_text(L"abc\n  de");
    prepare_dialog_search({.pattern = L"cd"}, DialogKind::Search, true, false);
    run_dialog_search(DialogKind::Search);
    EXPECT_EQ(value(L"%Found"), L"1");

    set_text(L"x\ny\nx");
    prepare_dialog_search({.pattern = L"x", .replacement = L"\\n", .anchor = Anchor::LineStart, .letters = L"*"},
                          DialogKind::Replace, false, false);
    run_dialog_search(DialogKind::Replace);
    EXPECT_EQ(text(), L"\\n\ny\n\\n");
}

} // namespace

namespace {

class ShippedSearchKeys : public EditorTest {
protected:
    ShippedSearchKeys() { run(L"[insert mode]"); }
};

TEST_F(ShippedSearchKeys, FindAgainAndJumpBetweenBrackets) {
    set_text(L"ab ab ab");
    EXPECT_EQ(run(L"[/ab/]"), L"");
    press(L"c-l c-l c-b");
    type(L"|");
    EXPECT_EQ(text(), L"ab |ab ab");
    set_text(L"x(甲\n乙)");
    press(L"right a-rbracket");
    type(L"|");
    EXPECT_EQ(text(), L"x(甲\n乙|)");
}

} // namespace
