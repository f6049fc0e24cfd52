#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "macro/interpreter/define_key.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "support/macro_test.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class Profile : public MacroTest {
protected:
    static void write_profile(std::string_view text, std::wstring_view name = L"a.pro") {
        write_file(user_path(name), text);
    }

    static std::wstring body_of(std::wstring_view name) {
        const DefMacro* macro = gDefMacros.find(name);
        return macro ? std::wstring(macro->body.view()) : L"(undefined)";
    }
};

TEST_F(Profile, ABodyGoesOnOverIndentedLinesWithEitherLineEnd) {
    for (const std::wstring lineEnd : {L"\r\n", L"\n"}) {
        const auto lines = [&](std::wstring_view text) { return replace_all(text, L"\n", lineEnd); };
        EXPECT_TRUE(define_key(DefinitionKind::Lasting, MacroText(lines(L"DEF one=[a]\n 'b]'\n:label [c]\n;[d]\n"
                                                                        L"[say top]\n"
                                                                        L"def two=[a] ;; def no=\n[b]\n\n"
                                                                        L"%n=12;; a comment\n%m=34\n"
                                                                        L"def three=[c]"))));
        EXPECT_EQ(body_of(L"one"), lines(L"[a]\n 'b]'\n:label [c]\n;[d]"));
        EXPECT_EQ(body_of(L"two"), lines(L"[a] ;; def no=\n[b]"));
        EXPECT_EQ(body_of(L"three"), L"[c]");
        EXPECT_EQ(body_of(L"no"), L"(undefined)");
        check_said({{L"[say %n %m]", L"top;12 34;"}});
    }
}

TEST_F(Profile, SettingsRunWhileItLoadsAndBlocksSpanItsLines) {
    write_profile("def later=[say body]\n set tabs 4\n[if 0]\nset tabs 8\n[end]\n[repeat 2]\n[say pass]\n[end]\n");
    check_said({{L"[xdef set=[say %*]][m a.pro][later]", L"tabs 4;pass;pass;body;"}});

    write_profile("[if 0]\n");
    check_said({{L"[m a.pro]", L"", L"Process/NotMatchEnd"}, {L"[say alive]", L"alive;"}});
}

TEST_F(Profile, IsReadAgainAfterAnEdit) {
    write_profile("def squares=[do %i=1;%i<=%1d;%i=%i+1][%square[%i]=%i*%i][end]\r\n [say %square[%1d]]\r\n");
    check_said({{L"[m a.pro][squares 12]", L"144;"}});
    const MacroText firstRead = gLoadedProfiles.back().text;
    run(L"[macro A.PRO]");
    EXPECT_EQ(gLoadedProfiles.back().text.source(), firstRead.source());

    write_profile("\xEF\xBB\xBF"
                  "def squares=[say 平方]");
    check_said({
        {L"[M a.pro][squares]", L"平方;"},
        {L"[unload a.pro][squares]", L"平方;"},
        {L"[unload a.pro]", L"", L"File/ProfileNotFound"},
        {L"[m none.pro]", L"", L"File/ProfileNotFound"},
        {L"[def squares=][m][squares][e \"" + user_path(L"a.pro") + L"\"][m][squares]", L"平方;"},
    });
}

TEST_F(Profile, ReloadingStopsTheKeyThatItRebinds) {
    write_profile("def f1=[m a.pro][say rest]");
    run(L"[m a.pro]");
    const KeyDefEntry* key = find_key_by_name(L"f1");
    gRunningKeyText = {key, key->text};
    check_said({{L"[key f1]", L"rest;"}});

    write_profile("def f1=[say new]");
    EXPECT_EQ(run(L"[repeat 2][key f1][end]"), L"");
    EXPECT_TRUE(gAbortRunRequest);
    EXPECT_EQ(said(), L"");
}

TEST_F(Profile, RunsItsOwnAutoexecOnlyForTheCommand) {
    write_profile("def autoexec=[say auto]");
    write_profile("def other=", L"b.pro");
    EXPECT_TRUE(load_profile(L"a.pro"));
    EXPECT_EQ(gPendingAutoexec.view(), L"[say auto]");
    check_said({{L"[m b.pro]", L""}, {L"[autoexec]", L"auto;"}, {L"[m a.pro]", L"auto;"}});

    write_profile("[m a.pro]");
    expect_box(IDYES);
    check_said({{L"[m a.pro]", L""}});
    EXPECT_EQ(box_captions().back(), get_message_text(L"Process/TooManyBlock"));
}

TEST_F(Profile, AFaultyLineIsReportedWithFileAndLineAndTheRestLoads) {
    struct Fault {
        std::string line;
        MessageKey key;
        std::string shown = line; // from the command that failed
    };
    const Fault faults[] = {
        {"[nonsense 1]", L"Process/NoSuchCommnad"},
        {"[open", L"Process/NotMatchBreket"},
        {"] [say no]", L"Process/NotMatchBreket"},
        {"'open", L"Process/NotMatchQuote"},
        {"stray [say no]", L"Process/SyntaxError"},
        {"def name", L"Process/SyntaxError"},
        {"def =[say no]", L"Process/SyntaxError"},
        {"%n=1/0", L"Process/ExpDivideByZero"},
        {"[%n=1/0][say no]", L"Process/ExpDivideByZero"},
        {"[repeat 2][if 1][strstr a][say no][end][end]", L"Process/SyntaxError", "[strstr a][say no][end][end]"},
    };
    for (const auto& [line, key, shown] : faults) {
        SCOPED_TRACE(line);
        write_profile("def one=\r\n\r\n" + line + "\r\n[say rest]");
        gLoadedProfiles.clear();
        expect_box(IDYES);
        check_said({{L"[m a.pro]", L"rest;"}});
        ASSERT_FALSE(boxes().empty());
        EXPECT_THAT(printable(boxes().back()),
                    StartsWith(printable(user_path(L"a.pro")) + ",  line 3\n" + shown + "\n\n"));
        EXPECT_EQ(box_captions().back(), get_message_text(key));
    }
}

TEST_F(Profile, OpensAtTheErrorWhenTheUserWillNotGoOn) {
    const std::wstring name = L"a][q] %Line.pro";
    write_profile("def faulty=\n [say a]\n [nonsense][say no]\n", name);
    EXPECT_TRUE(call_command(L"m", {name}));
    expect_box(IDNO);
    check_said({{L"[faulty][say no]", L"a;", L"Process/NoSuchCommnad"}});
    open_profile_at_error();
    EXPECT_EQ(gCurrentDocument->fileName, user_path(name));
    EXPECT_EQ(value(L"%Line"), L"3");
}

TEST_F(Profile, AnErrorUnderAHookWaitsUntilTheRestHasLoaded) {
    write_profile("stray\n[null]\ndef last=[a]");
    run_macro_quiet(L"[m a.pro]");
    EXPECT_EQ(std::exchange(gErrorKey, {}), L"Process/SyntaxError");
    EXPECT_EQ(body_of(L"last"), L"[a]");
}

TEST_F(Profile, TheDebuggerStopsBeforeEachCommandUntilEnddebug) {
    write_profile("def traced=[debug][%n=1]\n [%n=%n+1][enddebug][say %n]");
    expect_box(IDYES);
    expect_box(IDNO);
    check_said({{L"[m a.pro][traced]", L"2;"}});
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_THAT(printable(boxes()[1]), HasSubstr("line 2\n[%n=%n+1]"));
    EXPECT_EQ(box_captions()[1], L"Debug");
    EXPECT_FALSE(gProfileErrorToOpen);
}

} // namespace
