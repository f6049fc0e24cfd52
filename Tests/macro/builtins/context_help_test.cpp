#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "macro/builtins/outside_programs.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "support/editor_test.h"

namespace {

std::wstring current_line() {
    return std::wstring(line_text(*gCurrentDocument, gCurrentDocument->currentLineNo));
}

class ContextHelp : public EditorTest {
protected:
    // Runs the macro in a fresh document that holds the text, and gives the line where it left the cursor.
    std::wstring line_found(std::wstring_view text, std::wstring_view macro) {
        reset_documents();
        set_text(text);
        EXPECT_EQ(run(macro), L"");
        return current_line();
    }
};

TEST_F(ContextHelp, FindsTheEntryOfTheWordAtTheCursor) {
    const struct {
        std::wstring line;
        std::wstring macro;
        std::wstring entryStart;
    } cases[] = {
        {L"[e 甲.txt]", L"[right 1][contexthelp]", L"e "},
        {L"x %Line y", L"[right 4][contexthelp]", L"%Line"},
        {L"", L"[contexthelp waitkey]", L"waitkey"},
        {L"", L"[contexthelp %Env]", L"%Env"},
        {L"[cd 乙]", L"[right 1][contexthelp]", L"cd "},
        {L"", L"[contexthelp dir.delete]", L"dir.delete"},
        {L"", L"[contexthelp %DirFullName]", L"%DirFullName"},
        {L"第%Line行", L"[right 2][contexthelp]", L"%Line"},
        {L"[set MARGINS 1 9]", L"[right 2][contexthelp]", L". set margins"},
        {L"[save /CP=950 x.txt]", L"[right 2][contexthelp]", L"save"},
        {L"[e /CP=950 x.txt]", L"[right 1][contexthelp]", L"e "},
        {L"[dir /O *.txt]", L"[right 1][contexthelp]", L"dir"},
        {L"", L"[contexthelp save /CP=950]", L"save"},
    };
    for (const auto& [line, macro, entryStart] : cases) {
        SCOPED_TRACE(printable(macro));
        const std::wstring found = line_found(line, macro);
        EXPECT_TRUE(equals_ignoring_case(file_name_of(gCurrentDocument->fileName), L"QX.TXT"));
        EXPECT_TRUE(found.starts_with(entryStart)) << printable(found);
    }
}

// The help text also holds "end mark" and "set coloremoji", and lines of explanation that begin with a name.
TEST_F(ContextHelp, StopsOnlyAtTheEntryOfTheWholeName) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"[contexthelp end]", L"end"},
        {L"[contexthelp clear char]", L"clear char"},
        {L"[contexthelp set color text white black]", L". set color 區域 文字色 底色"},
        {L"[contexthelp set userhint3 x]", L". set userhint 值"},
    };
    for (const auto& [macro, entry] : cases)
        EXPECT_EQ(line_found(L"", macro), entry) << printable(macro);
}

// The explanations are indented. One that begins with a name is no entry, even above the entry; the help text is
// open, so the line is added to it only in memory.
TEST_F(ContextHelp, PassesOverExplanationsThatBeginWithTheName) {
    reset_documents();
    ASSERT_TRUE(call_command(L"e", {program_path(L"QX.TXT")}));
    Document& help = *gCurrentDocument;
    LineNo heading = 0;
    while (heading < help.totalLines &&
           !line_text(help, heading).starts_with(get_message_text(L"Errmsg/ContextHelpVar")))
        ++heading;
    ASSERT_LT(heading, help.totalLines);
    insert_line_at(help, heading + 1, L"    %Line 與 %Lines 常一起用");
    EXPECT_EQ(run(L"[contexthelp %Line]"), L"");
    EXPECT_EQ(current_line(), L"%Line");
}

TEST_F(ContextHelp, UserCommandsAndGlobalsAreFoundInTheProfileThatDefinesThem) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"[right 2][contexthelp]", L"def cc="},
        {L"[contexthelp %@inputWidth]", L"def QxCommonInputString=[%@inputWidth"},
    };
    for (const auto& [macro, entryStart] : cases) {
        SCOPED_TRACE(printable(macro));
        const std::wstring found = line_found(L"[cc now]", macro);
        EXPECT_TRUE(equals_ignoring_case(file_name_of(gCurrentDocument->fileName), L"QX.PRO"));
        EXPECT_TRUE(found.starts_with(entryStart)) << printable(found);
    }
}

TEST_F(ContextHelp, TellsWhyInABoxOrDoesNothing) {
    const std::pair<std::wstring, std::wstring> boxed[] = {
        {L"[contexthelp %1]", L"Errmsg/Argument"},
        {L"[contexthelp %*]", L"Errmsg/Argument"},
        {L"[contexthelp %mine]", L"Errmsg/LocalVariable"},
        {L"[contexthelp %NoSuchThing]", L"Errmsg/ContextHelpVarNotFound"},
        {L"[contexthelp set margins]", L"Errmsg/ContextHelpCmdNotFound"},
    };
    for (const auto& [macro, key] : boxed) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        set_text(L"");
        expect_box();
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(boxes().back(), get_message_text(key));
        EXPECT_EQ(gDocumentCount, 1) << "the help text is closed again";
    }
    reset_documents();
    set_text(L"run [x %*]");
    expect_box();
    EXPECT_EQ(run(L"[right 8][contexthelp]"), L"");
    EXPECT_EQ(boxes().back(), get_message_text(L"Errmsg/Argument")) << "on the * of %*";
    reset_documents();
    set_text(L"");
    EXPECT_EQ(run(L"[contexthelp nothing known]"), L"");
    EXPECT_EQ(gDocumentCount, 1);
}

std::vector<std::wstring> gShellFiles;

HINSTANCE WINAPI note_shell(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    gShellFiles.emplace_back(file);
    return reinterpret_cast<HINSTANCE>(33);
}

TEST_F(ContextHelp, ShellexecHandsOnTheWholeName) {
    const ScopedValue<decltype(gShellExecuteCall)> standIn(gShellExecuteCall, note_shell);
    gShellFiles.clear();
    EXPECT_EQ(run(L"[shellexec]"), L"");
    EXPECT_EQ(value(L"%Error"), L"1");
    EXPECT_EQ(run(L"[shellexec a file with blanks.pdf]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(gShellFiles, std::vector<std::wstring>{L"a file with blanks.pdf"});
    EXPECT_EQ(run(L"[systest][sideshow.add x][null any words]"), L"");
}

} // namespace
