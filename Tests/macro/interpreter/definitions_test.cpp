#include "StdLib/scope.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/timed_macros.h"
#include "support/macro_test.h"

namespace {

using Definitions = MacroTest;

TEST_F(Definitions, BindKeysAndNameMacros) {
    check_said({
        {L"[def  C-F1 =[say key]][key c-f1]", L"key;"},
        {L"[%n=1][def one=[say %n] def two=[say 2]][%n=3][one][two]", L"3;2;"},
        {L"[def c-f1=][key c-f1]", L"", L"Process/KeyNotDefine"},
        {L"[key one]", L"", L"Process/KeyNameError"},
        {L"[key nothing][say a]", L"a;"},
        {L"[key ][say a]", L"", L"Process/SyntaxError"},
        {L"[key]", L"", L"Process/SyntaxError"},
        {L"[def f1=[say a][key f1]][key f1]", L"a;a;a;a;a;a;a;a;a;a;", L"Process/KeyTooDeep"},
        {L"[def f1=[say a]][key f1]", L"a;"},
    });
}

TEST_F(Definitions, ATimedMacroLastsUntilItIsEmptied) {
    run(L"[def *T5=[a]][def *T2=[b]][def *T5=[c]][def *Tea=[d]]");
    ASSERT_EQ(gTimedMacros.size(), 2u);
    EXPECT_EQ(gTimedMacros[0].body.view(), L"[c]");
    EXPECT_GT(gTimedMacros[0].dueTick, gTimedMacros[1].dueTick);
    run(L"[def *T5=]");
    ASSERT_EQ(gTimedMacros.size(), 1u);
    EXPECT_EQ(gTimedMacros[0].seconds, 2);
}

TEST_F(Definitions, TimedMacrosRunWhenDueInTheirOrderAndNeverNested) {
    run(L"[def *T3=[say three]][def *T2=[say two %InTimer]]");
    const std::uint64_t defined = gTimedMacros[1].dueTick - 2000;
    run_due_timed_macros(defined + 2000);
    EXPECT_EQ(said(), L"two 1;");
    EXPECT_EQ(gTimedMacros[1].dueTick, defined + 4000);
    run_due_timed_macros(defined + 4000);
    EXPECT_EQ(said(), L"three;two 1;");
    EXPECT_EQ(value(L"%InTimer"), L"0");
    {
        const ScopedValue running(gInTimer, true);
        run_due_timed_macros(defined + 60000);
    }
    EXPECT_EQ(said(), L"");
    run(L"[def *T3=[say gone][def *T2=]][def *T2=[say never]]");
    run_due_timed_macros(defined + 60000);
    EXPECT_EQ(said(), L"gone;");
    EXPECT_EQ(gTimedMacros.size(), 1u);
    run(L"[def *T3=]");
    EXPECT_TRUE(gTimedMacros.empty());
}

TEST_F(Definitions, KeyXdefsServeTheNextKeyAndCommandXdefsWaitWithThem) {
    run(L"[xdef esc=[a]][xdef helper=[b]][xdef ESC=[c]]");
    free_xdefs(0);
    ASSERT_EQ(gXdefs.size(), 2u);
    EXPECT_EQ(gXdefs[0].code, kKeyEsc);
    EXPECT_EQ(gXdefs[0].body.view(), L"[c]");
    EXPECT_EQ(find_key_by_code(kKeyEsc)->text.view(), L"[command toggle]");

    free_key_xdefs();
    ASSERT_EQ(gXdefs.size(), 1u);
    free_xdefs(1);
    EXPECT_TRUE(gXdefs.empty());

    check_said({{L"[repeat 256][xdef helper=][end][say a][xdef more=][say no]", L"a;", L"Process/TooManyXdef"}});
}

} // namespace
