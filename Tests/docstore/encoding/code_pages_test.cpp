#include "docstore/encoding/code_pages.h"

#include "support/editor_test.h"

using namespace std::string_view_literals;

namespace {

constexpr int kCodePageShiftJis = 932;
constexpr int kCodePageWestern = 1252;

struct Conversion {
    int codePage;
    std::string_view bytes;
    std::wstring_view text;
};

// Twice, since the first use of a character fills a table that the second reads.
void expect_decoding(const Conversion& conversion, bool exact) {
    SCOPED_TRACE(testing::PrintToString(conversion.bytes));
    for (int use = 0; use < 2; ++use) {
        std::wstring text = L">";
        EXPECT_EQ(decode_into(text, conversion.bytes, conversion.codePage), exact);
        EXPECT_EQ(text, L">" + std::wstring(conversion.text));
    }
}

void expect_encoding(const Conversion& conversion, bool complete) {
    SCOPED_TRACE(testing::PrintToString(conversion.bytes));
    for (int use = 0; use < 2; ++use) {
        std::string bytes = ">";
        EXPECT_EQ(encode_into(bytes, conversion.text, conversion.codePage), complete);
        EXPECT_EQ(bytes, ">" + std::string(conversion.bytes));
    }
}

TEST(CodePages, ConvertBothWays) {
    const Conversion cases[] = {
        {kCodePageBig5, "a\xB3\x5C\xA5\x5C\0z"sv, L"a許功\0z"sv},
        {kCodePageBig5, "\xFA\x40", L"\uE000"},
        {kCodePageAnsi, "\xA4\xA4", L"中"},
        {kCodePageGbk, "\xD6\xD0?\xCE\xC4", L"中?文"},
        {kCodePageShiftJis, "\xB1\x93\xFA", L"ｱ日"},
        {kCodePageKoi8U, "\xF0\xD2\xC9\xD7\xA6\xD4", L"Привіт"},
        {kCodePageUtf7, "+Ti1lhw-.", L"中文."},
        {kCodePageUtf8, "a\xC3\xA9\xE4\xB8\xAD\xEF\xBF\xBD\xF4\x8F\xBF\xBF", L"aé中\uFFFD\U0010FFFF"},
        {kCodePageUtf16Le, "a\0\x40\xD8\x00\xDC\x00\xD8"sv, L"a𠀀\xD800"},
        {kCodePageUtf16Be, "\0a\x4E\x2D"sv, L"a中"},
        {kCodePageUtf16Be, "", L""},
        {kCodePageUtf7, "", L""},
    };
    for (const Conversion& conversion : cases) {
        expect_decoding(conversion, true);
        expect_encoding(conversion, true);
    }
}

TEST(CodePages, BytesThatWouldNotComeBackAreReported) {
    const Conversion cases[] = {
        {kCodePageBig5, "a\xA4", L"a\uFFFD"},
        {kCodePageBig5, "\xA4\x31\xA4\xA4", L"\uFFFD1中"}, // a stray lead byte
        {kCodePageBig5, "\xA4\x80z", L"\uFFFDz"},
        {kCodePageBig5, "\xA2\xCC", L"十"}, // written as A4 51
        {kCodePageUtf8, "\xE4\xB8z", L"\uFFFD\uFFFDz"},
        {kCodePageUtf8, "z\xE4", L"z\uFFFD"},
        {kCodePageUtf8, "\xC0\xAF", L"\uFFFD\uFFFD"},                     // overlong
        {kCodePageUtf8, "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {kCodePageUtf8, "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {kCodePageUtf16Le, "a\0b"sv, L"a\uFFFD"},
    };
    for (const Conversion& conversion : cases)
        expect_decoding(conversion, false);
}

TEST(CodePages, AMissingCharacterBecomesOneQuestionMarkAndNeverALookAlike) {
    expect_encoding({kCodePageBig5, "caf?\xA4\xA4??z", L"café中한𠀀z"}, false);
    expect_encoding({kCodePageWestern, "\xE9??", L"éĀＡ"}, false);
    expect_encoding({kCodePageBig5, "?z", L"\xD840z"}, false);
    expect_encoding({kCodePageUtf8, "\xEF\xBF\xBDz", L"\xD840z"}, true);
}

TEST(CodePages, EveryCodeThatReadsExactlyIsWrittenBackAsItself) {
    for (const int codePage : {kCodePageBig5, kCodePageGbk}) {
        int exactCodes = 0;
        for (int code = 0x8100; code <= 0xFEFF; ++code) {
            const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code)};
            if (std::wstring text; decode_into(text, bytes, codePage)) {
                ASSERT_EQ(encode(text, codePage), bytes);
                ++exactCodes;
            }
        }
        EXPECT_GT(exactCodes, 19000) << codePage;
    }
}

using CodePageNames = EditorTest;

TEST_F(CodePageNames, ComeFromTheMessageFile) {
    EXPECT_EQ(code_page_by_name(L"bIG5"), kCodePageBig5);
    EXPECT_EQ(code_page_by_name(L"UTF8"), kCodePageUtf8);
    EXPECT_EQ(code_page_by_name(L"Big"), std::nullopt);
    EXPECT_EQ(code_page_name(kCodePageKoi8U), L"KOI8-U");
    EXPECT_EQ(code_page_name(12345), std::nullopt);
    EXPECT_TRUE(is_usable_code_page(kCodePageUtf16Be));
    EXPECT_TRUE(is_usable_code_page(kCodePageAnsi));
    EXPECT_FALSE(is_usable_code_page(12345));
}

} // namespace
