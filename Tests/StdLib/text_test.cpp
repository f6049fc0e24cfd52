#include "StdLib/text.h"

#include <gtest/gtest.h>

TEST(Text, SlicesStayInsideTheText) {
    EXPECT_EQ(slice(L"abc", -5, 2), L"ab");
    EXPECT_EQ(slice(L"abc", 1), L"bc");
    EXPECT_EQ(slice(L"abc", 2, 1), L"");
    EXPECT_EQ(slice(L"abc", 9, 12), L"");
}

TEST(Text, SurrogatePairsStayWhole) {
    const std::wstring text = L"a" + to_utf16(0x20000) + L"b";
    EXPECT_EQ(text, L"a\U00020000b");
    EXPECT_EQ(code_point_at(text, 1).value, U'\U00020000');
    EXPECT_EQ(code_point_at(slice(text, 0, 2), 1).units, 1);
    EXPECT_EQ(char_start(text, 2), 1);
    EXPECT_EQ(char_start(L"a\xDC00", 1), 1);
    EXPECT_EQ(truncated(text, 2), L"a");
    EXPECT_EQ(truncated(text, 3), L"a\U00020000");
}

TEST(Text, CaseIsIgnoredBeyondAscii) {
    EXPECT_TRUE(equals_ignoring_case(L"ÉcoleＡ中", L"éCOLEａ中"));
    EXPECT_FALSE(equals_ignoring_case(L"[", L"{"));
    EXPECT_LT(compare_ignoring_case(L"a", L"B"), 0);
    EXPECT_GT(compare_ignoring_case(L"ab", L"A"), 0);
    EXPECT_TRUE(ends_with_ignoring_case(L"a.TXT", L".txt"));
    EXPECT_FALSE(ends_with_ignoring_case(L"xt", L".txt"));
    EXPECT_FALSE(starts_with_ignoring_case(L"a", L"ab"));
    EXPECT_EQ(to_upper(L"é-z"), L"É-Z");
}

TEST(Text, CutsAndJoins) {
    EXPECT_EQ(trim_blanks(L"  a b "), L"a b");
    EXPECT_EQ(trim_blanks(L"   "), L"");
    EXPECT_EQ(leading_blanks(L"  a "), 2);
    EXPECT_EQ(leading_blanks(L"   "), 3);
    EXPECT_EQ(leading_blanks(L" \u3000a", L" \u3000"), 2);
    EXPECT_EQ(unquoted(L"\"\"a\"\""), L"\"a\"");
    EXPECT_EQ(unquoted(L"\""), L"");
    EXPECT_EQ(split(L"a,,b,", L','), (std::vector<std::wstring_view>{L"a", L"", L"b", L""}));
    EXPECT_EQ(replace_all(L"aXa", L"a", L"aa"), L"aaXaa");
    EXPECT_EQ(replace_all(L"ab", L"", L"x"), L"ab");
}

TEST(Text, NumbersSaturate) {
    EXPECT_EQ(to_int(L" -12x3"), -12);
    EXPECT_EQ(to_int(L"x1"), 0);
    EXPECT_EQ(to_int(L"+2147483648"), INT32_MAX);
    EXPECT_EQ(to_int64(L"9223372036854775806"), INT64_MAX - 1);
    EXPECT_EQ(to_int64(L"-99999999999999999999"), INT64_MIN);
}

TEST(Text, AWholeNumberIsTheWholeText) {
    const std::pair<std::wstring_view, std::optional<std::int64_t>> cases[] = {
        {L"12", 12},
        {L"-7", -7},
        {L"+007", 7},
        {L"999999999999999999", 999999999999999999},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L" 1", std::nullopt},
        {L"1x", std::nullopt},
        {L"1.5", std::nullopt},
        {L"1234567890123456789", std::nullopt},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(whole_number(cases[k].first), cases[k].second) << "case " << k;
}
