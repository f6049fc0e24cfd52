#include "macro/variables/variables.h"

#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "support/editor_test.h"

#include <set>

namespace {

using Variables = EditorTest;

constexpr SysVarEntry kTestFamilies[] = {
    {L"^Probe", +[](std::wstring_view suffix) { return VarCell(L"short " + std::wstring(suffix)); }},
    {L"^ProbeLong", +[](std::wstring_view suffix) { return VarCell(L"long " + std::wstring(suffix)); }},
};
const Registration kVariablesRegistered(kTestFamilies);

VarCell number(std::int64_t value) {
    return value;
}

VarCell text_cell(const wchar_t* value) {
    return std::wstring(value);
}

TEST_F(Variables, AssignmentChoosesTheType) {
    const std::pair<const wchar_t*, VarCell> cases[] = {
        {L"[%a=1+2]", number(3)},
        {L"[%a == '1+2']", text_cell(L"1+2")},
        {L"[%a=\"no end]", text_cell(L"no end")},
        {L"[%a=%IsTop]", number(1)},
        {L"[%s=\"12 kg\"][%a=%s]", text_cell(L"12 kg")},
        {L"[%s=\"12 kg\"][%a=0][%a=%s]", number(12)},
        {L"[%a=0][%a=\"12\"]", text_cell(L"12")},
        {L"[%a=\"x\"][%a=%a][%a=\"%a%a\"]", text_cell(L"xx")},
        {L"[%i=2][%my_list[%i*2][1]=7][%k[0]=4][%a=%my_list[%k[0]][1]+1]", number(8)},
    };
    for (const auto& [macro, expected] : cases) {
        free_temporary_variables();
        EXPECT_EQ(run(macro), L"") << macro;
        EXPECT_EQ(user_variable(L"a"), expected) << macro;
    }
}

TEST_F(Variables, AFailedAssignmentChangesNothing) {
    run(L"[%a=1]");
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"[%a]", L"Process/VariableDefError"},     {L"[%a= ]", L"Process/VariableDefError"},
        {L"[%a+=2]", L"Process/VariableDefError"},  {L"[%a=1/0]", L"Process/ExpDivideByZero"},
        {L"[%b=%nothing]", L"Process/ExpVariable"}, {L"[%b[%nothing]=1]", L"Process/ExpVariable"},
    };
    for (const auto& [macro, key] : cases)
        EXPECT_EQ(run(macro), key) << macro;
    EXPECT_EQ(user_variable(L"a"), number(1));
    EXPECT_EQ(user_variable_names(), std::vector<std::wstring>{L"a"});
}

TEST_F(Variables, MisplacedAssignmentsAreReportedAtOnce) {
    for (const wchar_t* macro : {L"[%Line=2]", L"[%1=2]"}) {
        expect_box(IDOK);
        run(macro);
    }
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(user_variable_names().empty());
}

TEST_F(Variables, OnlyNamesWithAnAtSignOutliveTheRun) {
    run(L"[%z=1][%@kept=2][%b=3][%z=4]");
    EXPECT_EQ(user_variable_names(), (std::vector<std::wstring>{L"z", L"@kept", L"b"}));
    free_temporary_variables();
    EXPECT_EQ(user_variable_names(), std::vector<std::wstring>{L"@kept"});
}

TEST_F(Variables, AReferenceEndsWhereItsNameDoes) {
    run(L"[%a=1][%a_b=2][%i=3]");
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"第%Line行", L"第1行"},
        {L"%Line_%a_b.%a", L"1_2.1"},
        {L"!%IsTop !%InCommand !%i", L"0 1 3"},
        {L"%Probe7 %ProbeLong[%i+1]", L"short 7 long [4]"},
        {L"%line %LINE %ab 5% %a[x] %a[9]", L"%line %LINE %ab 5% %a[x] %a[9]"},
    };
    for (const auto& [written, expected] : cases) {
        EXPECT_EQ(run(L"[strpack " + std::wstring(written) + L"]"), L"") << written;
        EXPECT_EQ(gString, expected);
    }
}

TEST_F(Variables, AMacroReadsTheArgumentsOfItsCall) {
    run(L"[def show=[strpack %0|%1|%2|%3|%*]][def twice=[%r=%1d*2]][def all=[%r=%*d]][def outer=[show %2]]");
    run(L"[show a  b]");
    EXPECT_EQ(gString, L"show|a|b||a  b");
    run(L"[outer a b]");
    EXPECT_EQ(gString, L"show|b|||b");
    ASSERT_TRUE(call_command(L"show", {L"%2", L"x"}));
    EXPECT_TRUE(gString.starts_with(L"show|%2|x||"));

    run(L"[twice 21]");
    EXPECT_EQ(user_variable(L"r"), number(42));
    free_temporary_variables();
    run(L"[all 1 2]");
    EXPECT_EQ(user_variable(L"r"), text_cell(L"1 2"));
    run(L"[all 7]");
    EXPECT_EQ(user_variable(L"r"), number(7));

    // An argument that is a whole number takes part in arithmetic; alone it is the text it was given.
    const std::pair<const wchar_t*, VarCell> uses[] = {
        {L"%at+%1", number(12)},      {L"%1+%at", number(12)},    {L"(%1)*%2-%at", number(-5)},
        {L"%at+%1", text_cell(L"x")}, {L"%1", text_cell(L"007")},
    };
    const wchar_t* calls[] = {L"1", L"1", L"2 3", L"x", L"007"};
    for (int index = 0; index < std::ssize(uses); ++index) {
        free_temporary_variables();
        run(L"[%at=11][def calc=[%r=" + std::wstring(uses[index].first) + L"]][calc " + calls[index] + L"]");
        EXPECT_EQ(user_variable(L"r"), uses[index].second) << uses[index].first << L" of " << calls[index];
    }
}

TEST_F(Variables, NoSystemVariableIsRegisteredTwice) {
    std::set<std::wstring> names;
    for (const SysVarEntry& entry : registered_rows<SysVarEntry>())
        EXPECT_TRUE(names.emplace(entry.name).second) << std::wstring(entry.name);
}

} // namespace
