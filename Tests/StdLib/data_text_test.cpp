#include "StdLib/KmrUtil.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::wstring>;

TEST(DataText, LinesLoseCommentsOutsideQuotes) {
    const std::wstring_view text = L"\xFEFF;; only a comment\r\n\"a;;b\" ;; rest\r\n  \r\n 'c;;'\t \n上;末";
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    EXPECT_EQ(split_text_lines(bytes, L";;"), (Lines{L"\"a;;b\"", L" 'c;;'\t", L"上;末"}));
    EXPECT_EQ(split_text_lines("a # b"), Lines{L"a # b"});
    EXPECT_EQ(split_text_lines(""), Lines{});
}

TEST(DataText, TheSecondByteOfABig5CharacterStartsNoComment) {
    EXPECT_EQ(split_text_lines("\xA5\x5C\\x\r\n", L"\\"), Lines{L"功"});
}

TEST(DataText, FieldsAreNeverEmptyAndKeepTheirQuotes) {
    EXPECT_EQ(count_fields(L",a,,b,", L","), 2);
    EXPECT_EQ(get_field(L",a,,b,", L",", 1), L"b");
    EXPECT_EQ(get_field(L",a,,b,", L",", 2), std::nullopt);
    EXPECT_EQ(get_field(L"x; \"a b';c", L" ;", 1), L"\"a b'");
    EXPECT_EQ(count_fields(L"", L","), 0);
}

TEST(DataText, NumbersAreWholeAndOf32Bits) {
    const std::pair<std::wstring, ParsedNumber> cases[] = {
        {L"0X1f", {31, true}},
        {L"123", {123, true}},
        {L"12a", {12, false}},
        {L"0x", {0, false}},
        {L"4294967295", {UINT32_MAX, true}},
        {L"4294967296", {429496729, false}},
        {L"0x0FFFFFFFF", {UINT32_MAX, true}},
        {L"0x100000000", {0x10000000, false}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_number(text), expected) << text;
    EXPECT_EQ(parse_hex(L""), (ParsedNumber{0, true}));
}

TEST(DataText, SearchesFindTheFirstOccurrence) {
    EXPECT_EQ(find_s_option(L"a/b /Sub /s"), 4);
    EXPECT_EQ(find_s_option(L"s/"), std::nullopt);
    EXPECT_EQ(find_bytes({"a\0bcbc", 6}, "bc"), 2u);
    EXPECT_EQ(find_bytes({"abc", 2}, "bc"), std::nullopt);
    EXPECT_EQ(find_bytes({"\0bc", 3}, "bc"), std::nullopt);
    EXPECT_EQ(find_bytes("abc", ""), std::nullopt);
}
