#include "macro/variables/expression.h"

#include "docstore/settings/messages.h"
#include "macro/variables/variables.h"
#include "support/editor_test.h"

#include <utility>

namespace {

class Expressions : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        set_user_variable(L"n", std::int64_t{5});
        set_user_variable(L"wide", std::int64_t{0x1'0000'0007});
        set_user_variable(L"abc", std::wstring(L"abc"));
        set_user_variable(L"b", std::wstring(L"b"));
        set_user_variable(L"empty", std::wstring());
        set_user_variable(L"quoted", std::wstring(L"\"abc\""));
        set_user_variable(L"quote", std::wstring(L"\""));
        set_user_variable(L"month", std::wstring(L"12"));
    }

    static std::wstring take_error() { return std::wstring(std::exchange(gErrorKey, {})); }
};

TEST_F(Expressions, GiveNumbersAndTexts) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"2+3*4", L"14"},
        {L"(2+3)*4", L"20"},
        {L"20-4-3*2-1", L"9"},
        {L"100/10/5", L"2"},
        {L"7/2", L"3"},
        {L"-7/2", L"-3"},
        {L" 1.9\t+\r\n 2 ", L"3"},
        {L"-%n*-2", L"10"},
        {L"2147483647+1", L"-2147483648"},
        {L"-2147483648/-1", L"-2147483648"},
        {L"%wide", L"7"},
        {L"%IsTop+%IsTop*2+!%IsTop", L"3"},
        {L"'it \"is\"' ignored", L"it \"is\""},
        {L"1+(%abc ignored", L"abc"},
    };
    for (const auto& [expression, expected] : cases) {
        const auto result = eval_expression(expression);
        ASSERT_TRUE(result) << expression;
        EXPECT_EQ(to_text(*result), expected) << expression;
    }
    EXPECT_FALSE(eval_number(L"%abc"));
    EXPECT_EQ(take_error(), L"");
}

TEST_F(Expressions, FailWithAKey) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"Process/ExpError"},           {L"1+x", L"Process/ExpError"},
        {L"1+", L"Process/ExpError"},         {L"(1", L"Process/ExpError"},
        {L"1)", L"Process/ExpError"},         {L"%nothing+1", L"Process/ExpVariable"},
        {L"1/0", L"Process/ExpDivideByZero"}, {L"1/(%n-5)+2", L"Process/ExpDivideByZero"},
    };
    for (const auto& [expression, key] : cases) {
        EXPECT_FALSE(eval_expression(expression)) << expression;
        EXPECT_EQ(take_error(), key) << expression;
    }
}

TEST_F(Expressions, EndlessNestingIsAnErrorAndNoCrash) {
    constexpr int kDepth = 20000;
    const std::wstring parentheses = std::wstring(kDepth, L'(') + L'1' + std::wstring(kDepth, L')');
    EXPECT_FALSE(eval_condition(parentheses));
    EXPECT_EQ(take_error(), L"Process/ExpError");

    std::wstring indexes;
    for (int level = 0; level < kDepth; ++level)
        indexes += L"%n[";
    EXPECT_FALSE(eval_expression(indexes + L'1' + std::wstring(kDepth, L']')));
    EXPECT_NE(take_error(), L"");
}

TEST_F(Expressions, ConditionsThatHold) {
    for (const wchar_t* condition : {L"%n",
                                     L"%empty",
                                     L"%abc='abc'",
                                     L"%n=5",
                                     L"%n==5",
                                     L"%n >= 5 && %n <= 5",
                                     L"%n!=4",
                                     L"%n>-1",
                                     L"-1<0",
                                     L"1==1 || 1==2 && 1==3",
                                     L"(1==2 || 1==1) && (2==2)",
                                     L"(%n+1)*2==12",
                                     L"%n==(2+3)",
                                     L"(%nothing==1) || 1",
                                     L"%abc==\"ABC\"",
                                     L"%abc==='abc'",
                                     L"'ab'!=%abc",
                                     L"%abc<\"abd\"",
                                     L"%abc>\"ab\"",
                                     L"%abc<%b",
                                     L"%b>%abc",
                                     L"\"apple\"<\"banana\"",
                                     L"'ab'<=%abc",
                                     L"%month<13",
                                     L"%month==12",
                                     L"13>=%month",
                                     L"%empty==\"\"",
                                     L"%quoted==\"abc\"",
                                     L"%quote=='\"'",
                                     L"\"a\"==\"a\"",
                                     L"\"a\"<\"ab\"",
                                     L"(%b!=\")||>\")",
                                     L"%abc!=0",
                                     L"%Year==%Year",
                                     L"%Language!=%AppIni"}) {
        EXPECT_EQ(eval_condition(condition), true) << condition;
        EXPECT_EQ(take_error(), L"") << condition;
    }
}

TEST_F(Expressions, ConditionsThatDoNotHold) {
    for (const wchar_t* condition : {L"%n-5",
                                     L"!%IsTop",
                                     L"%n>5",
                                     L"%n<5",
                                     L"(1==1 || 1==2) && 1==3",
                                     L"%nothing==1",
                                     L"%nothing!=1",
                                     L"1 || %nothing",
                                     L"%abc===\"ABC\"",
                                     L"%abc==\"abcd\"",
                                     L"%abc==\"ab\"",
                                     L"%b==\"b'\"",
                                     L"%empty==\"a\"",
                                     L"\"a\"==\"b\"",
                                     L"%abc==0",
                                     L"%abc>0",
                                     L"%abc=1",
                                     L"%abc>%b",
                                     L"\"banana\"<\"apple\"",
                                     L"%abc<'ab'",
                                     L"%month>12",
                                     L"%month!=12"}) {
        EXPECT_EQ(eval_condition(condition), false) << condition;
        EXPECT_EQ(take_error(), L"") << condition;
    }
}

TEST_F(Expressions, FaultyConditionsAreNeitherTrueNorFalse) {
    for (const wchar_t* condition : {L"%n==", L"1 || 1/0", L"1 &&", L"(1==1", L"()"}) {
        EXPECT_EQ(eval_condition(condition), std::nullopt) << condition;
        EXPECT_NE(take_error(), L"") << condition;
    }
}

} // namespace
