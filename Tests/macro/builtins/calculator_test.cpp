#include "macro/builtins/calculator.h"

#include "support/editor_test.h"

namespace {

using Calculator = EditorTest;
using enum CalcOperation;

TEST_F(Calculator, CombinesTheNumbersOfAText) {
    const struct {
        CalcOperation operation;
        const wchar_t* text;
        std::optional<std::wstring> result;
    } cases[] = {
        {Sum, L"米 1,200 元，油300元.", L"1,500"},
        {Sum, L"1200, 300", L"1500"},
        {Sum, L"-$1,234,567.25\n$1000", L"$-1,233,567.25"},
        {Sum, L"-100,000", L"-100,000"},
        {Sum, L"2+3*4 1", L"15"},
        {Sum, L"10-4-3", L"3"},
        {Sum, L"5 - -3 * -(1+1)", L"-1"},
        {Sum, L"1) 2*(3+4", L"15"},
        {Sum, L"0.1 0.2", L"0.3"},
        {Sum, L"2/3", L"0.666666666667"},
        {Sum, L"0*-1", L"0"},
        {Sum, L"no numbers", L"0"},
        {Sum, L"1/(2-2)+5", std::nullopt},
        {Product, L"2 (net) 3\n4+1", L"25"},
        {Average, L"2、4 and (9)", L"5"},
        {Average, L"none", std::nullopt},
    };
    for (const auto& [operation, text, result] : cases)
        EXPECT_EQ(calculate(operation, text), result) << text;
}

TEST_F(Calculator, ReadsAFileNamedAfterAnAtSign) {
    write_file(L"bill.txt", std::string("\xFF\xFE"
                                        "4\0\n\0"
                                        "5\0",
                                        8));
    EXPECT_EQ(calc_over_text(Product, L"@" + path(L"bill.txt")), L"20");
    EXPECT_EQ(calc_over_text(Sum, L"@" + path(L"missing 1.txt")), std::nullopt);
}

} // namespace
