#include "StdLib/scope.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/run.h"
#include "support/macro_test.h"

#include <set>

namespace {

using RunningText = MacroTest;

TEST_F(RunningText, RunsWhatIsInBracketsAndPassesOverTheRest) {
    check_said({
        {L"words ] [] [say a] ;; [say no]\n[say b];; [say no]", L"a;b;"},
        {L"[say a[1]b][say \\]\\]", L"a[1]b;\\]\\;"},
        {L"[say a\n b]", L"a\n b;"},
        {L"[if 0]'[end]'\"[end]\"\1[end]\1[end][say a]", L"a;"},
        {L"[say a][say b\n\tc][say d]", L"a;", L"Process/NotMatchBreket"},
        {L"[say a][say b", L"a;", L"Process/NotMatchBreket"},
        {L"[say a]'b\nc'[say d]", L"a;", L"Process/NotMatchQuote"},
    });
}

TEST_F(RunningText, AFailureEndsEveryEnclosingText) {
    run(L"[def inner=[repeat 2][%n=1/0][say no][end]][def outer=[if 1][inner][end][say no]]");
    check_said({
        {L"[say a][outer][say no]", L"a;", L"Process/ExpDivideByZero"},
        {L"[%n=1/0][say no]", L"", L"Process/ExpDivideByZero"},
        {L"[if 1][say sound again][end]", L"sound again;"},
    });
}

TEST_F(RunningText, ChangesAreRefusedOnAReadOnlyDocumentButNotOnItsCommandLine) {
    set_text(L"甲");
    gCurrentDocument->readOnly = true;
    // The typing commands and center in margins are not refused as such: what they type or adjust is.
    check_said({{L"[repeat *]'x'[say no][end]", L"", L"Process/ReadOnly"},
                {L"[say a][put x][say no]", L"a;", L"Process/ReadOnly"},
                {L"[say a][asc 65][say no]", L"a;", L"Process/ReadOnly"},
                {L"[say a][center in margins][say no]", L"a;", L"Process/ReadOnly"},
                {L"[say a][end draw][say no]", L"a;", L"Process/ReadOnly"},
                {L"[say a][copyhtml2clip x.htm][say no]", L"a;", L"Process/ReadOnly"}});
    EXPECT_EQ(text(), L"甲");
    EXPECT_FALSE(gDocumentChanged);
    gCurrentDocument->inCommandLine = true;
    check_said({{L"'x'[put x][say a]", L"a;"}});
    EXPECT_TRUE(gDocumentChanged);
}

TEST_F(RunningText, AnUnknownCommandIsShownAndTheRunGoesOn) {
    for (const wchar_t* unknown : {L"[Say x]", L"[nul]", L"[nullx]", L"[null\tx]", L"[force]", L"[ ]"}) {
        expect_box();
        check_said({{std::wstring(unknown) + L"[say a]", L"a;"}});
        EXPECT_EQ(boxes().back(), unknown);
        EXPECT_EQ(box_captions().back(), get_message_text(L"Process/NoSuchCommnad"));
    }
}

TEST_F(RunningText, OverrideComesBeforeHookBeforeBuiltInBeforeMacro) {
    run(L"[def null=[say macro]][def _null=[say hook %1]][def two words=[say %2]][def _say=[%n=1/0]]");
    check_said({{L"[null][two words x]", L"x;"}});
    gHookNextCommand = true;
    check_said({{L"[null a][null b]", L"hook a;"}});
    gHookNextCommand = true;
    check_said({{L"[say no]", L"", L"Process/ExpDivideByZero"}});
    check_said({{L"[xdef nullify=[say xdef %1]][NULL a][Nu b]", L"xdef a;xdef b;"}});
}

TEST_F(RunningText, HooksAreSilentAndLeaveTheirCallerAlone) {
    run_macro_quiet(L"[OnNothing]");
    EXPECT_FALSE(error_pending());

    gErrorKey = L"File/SaveError";
    run_macro_quiet(L"[null][say hook]");
    EXPECT_EQ(std::exchange(gErrorKey, {}), L"File/SaveError");
    EXPECT_EQ(said(), L"hook;");

    write_file(L"a.txt", "a");
    check_said({{L"[repeat 2][e a.txt][say opened][end]", L"opened;opened;"}});
}

TEST_F(RunningText, RunawayRecursionFails) {
    check_said({
        {L"[def again=[again][again]][again]", L"", L"Process/TooManyBlock"},
        {L"[%t='ab'][repeat *][%t='%t%t%t%t%t%t'][end]", L"", L"Process/MemoryNotEnough"},
    });
}

TEST_F(RunningText, CtrlBreakEndsEvenAnEmptyLoop) {
    static int pollsLeft;
    pollsLeft = 100;
    const ScopedValue pressedSoon(gBreakKeyTest, [] { return --pollsLeft == 0; });
    check_said({{L"[repeat *][end][say no]", L"", L"Process/UserBreak"}});
}

TEST_F(RunningText, AMacroMayRedefineItselfWhileItRuns) {
    run(L"[def once=[def once=[say second]][say first]]");
    check_said({{L"[once][once]", L"first;second;"}});
}

TEST(CommandTable, FindsEveryCommandByItsOwnNameAndHoldsNoneTwice) {
    std::set<std::wstring_view> names;
    for (const HashedCommand& command : command_table()) {
        const std::wstring text = std::wstring(command.entry.name) + L" 1";
        SCOPED_TRACE(printable(text));
        EXPECT_TRUE(names.insert(command.entry.name).second);
        EXPECT_EQ(find_builtin_command(command_hash(text), text), &command.entry);
    }
}

TEST(CommandTable, MarksTheCommandsThatChangeTheDocument) {
    const std::pair<std::wstring_view, bool> cases[] = {
        {L"put", false},
        {L"asc", false},
        {L"center in margins", false},
        {L"copy clipboard", false},
        {L"copyhtml2clip", true},
        {L"end draw", true},
        {L"draw", true},
        {L"adjust", true},
        {L"insert", true},
        {L"InsertPrintCode", true},
    };
    for (const auto& [name, changes] : cases) {
        SCOPED_TRACE(printable(name));
        const CommandEntry* command = find_builtin_command(command_hash(name), name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->effect == kChangesDocument, changes);
    }
}

} // namespace
