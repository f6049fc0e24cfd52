#include "StdLib/format.h"

#include <gtest/gtest.h>

TEST(Format, FollowsPrintf) {
    EXPECT_EQ(formatted(L"%s：%d%%", L"進度", -5), L"進度：-5%");
    EXPECT_EQ(formatted(L"[%5d|%-5d|%05d|%+d|%*d]", 1, 2, -3, 4, 3, 5), L"[    1|2    |-0003|+4|  5]");
    EXPECT_EQ(formatted(L"%I64d %lu %I64X", 5000000000, 7u, -1), L"5000000000 7 FFFFFFFFFFFFFFFF");
    EXPECT_EQ(formatted(L"%04X %x %u", 0xAB, -1, -1), L"00AB ffffffff 4294967295");
    EXPECT_EQ(formatted(L"%.2f %c%c", 1.256, L'中', U'\U00020000'), L"1.26 中\U00020000");
    EXPECT_EQ(formatted(L"[%4s|%-4ls|%.2s]", L"a", L"b", L"cde"), L"[   a|b   |cd]");
}

TEST(Format, SurvivesAnyMismatch) {
    EXPECT_EQ(formatted(L"%s %d %f %s", 12, L"text", 1, 0.5), L"12 text 1.000000 0.5");
    EXPECT_EQ(formatted(L"%s and %s", L"one"), L"one and %s");
    EXPECT_EQ(formatted(L"%n %d 100%", 1), L"%n 1 100%");
    EXPECT_EQ(formatted(L"%s", L"%s%d", 1), L"%s%d");
    EXPECT_LT(formatted(L"%99999999999999999999d", 1).size(), 100000u);
}
