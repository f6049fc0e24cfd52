#include "screen/cells/width_classes.h"

#include "StdLib/file.h"
#include "screen/cells/font_set_test.h"
#include "screen/cells/unicode_rules.h"

namespace {

using ShippedWidths = EditorTest;

TEST_F(ShippedWidths, SuitChineseTextTablesAndEmoji) {
    const struct {
        std::u32string_view characters;
        CharClass expected;
    } cases[] = {
        {U" a~\t#1éßāЖｱ\u00AD", {1}},
        {U"中　，Ａ한あ𠀀─╬█▋‥‧→①⑳⒈㊗Ⓜ\uE000\U000F0000", {2}},
        {U"\u0301\u200B\u3099\uFEFF\xD840", {0}},
        {U"©®", {1, Joining::AfterJoiner}},
        {U"😀👩❤", {2, Joining::AfterJoiner}},
        {U"🇹🏽🦰", {2, Joining::AfterCluster}},
        {U"\u200D\u20E3\uFE0F", {0, Joining::Always}},
    };
    for (const auto& [characters, expected] : cases)
        for (const char32_t character : characters)
            EXPECT_EQ(char_class(character), expected) << std::hex << static_cast<unsigned>(character);
}

TEST_F(ShippedWidths, GiveEveryBig5CharacterAColumnForEachByte) {
    for (int code = 0xA140; code <= 0xF9FE; ++code) {
        const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code)};
        const wchar_t character = decode(bytes, kCodePageBig5).front();
        EXPECT_TRUE(character == 0xFFFD || is_wide(character)) << std::hex << code;
    }
}

TEST(UnicodeRules, AreReadInEveryFormAndNonsenseIsPassedOver) {
    const std::vector<UnicodeRule> expected = {
        {0x41, 90, 2},
        {0x10, 0x20, 3},
        {1, 2, 0, std::nullopt, true},
        {1, 2, 1, L"A, B;; C"},
        {0xF0000, 0x11FFFF, 2, L"D", true},
    };
    EXPECT_EQ(parse_unicode_rules("0x41, 90, 2 ;; letters\r\n"
                                  ";; 1, 2, 1\r\n"
                                  "0x20 0x10 7 0\r\n"
                                  "1,2\r\n"
                                  "1, two, 1\r\n"
                                  "0, 0x40000, 1\r\n"
                                  "0xE0000, 0x120000, 1\r\n"
                                  "1,2,0,1\r\n"
                                  "1, 2, 1, \"A, B;; C\"\r\n"
                                  "0xF0000, 0x11FFFF, 2, 'D', 1"),
              expected);
}

using WidthClasses = FontSetTest;

TEST_F(WidthClasses, RulesWinOverEmojiDataOnEveryStartAndLeaveNoTrace) {
    program.write(L"Emoji\\emoji-data.txt", "2600..2602 ; Emoji # 2603\n2604 ; Emoji # NA\n");
    for (int start = 0; start < 2; ++start) {
        restart_with_rules(L"0x2600, 0x26FF, 0\r\n0x2601, 0x2604, 1");
        EXPECT_EQ(char_class(0x2602), CharClass(1, Joining::AfterJoiner));
        EXPECT_EQ(char_class(0x2603), CharClass(1));
        EXPECT_EQ(char_class(0x2604), CharClass(1));
    }
    restart_with_rules(L"");
    EXPECT_EQ(char_class(0x2602).width, 2);
}

// The first 26 user-defined characters take two columns even when a rule says otherwise; the rest follow the rules.
TEST_F(WidthClasses, TheProgramsOwnSymbolsAreAlwaysWide) {
    restart_with_rules(L"0xE000, 0xE0FF, 1");
    EXPECT_EQ(char_class(0xE000), CharClass(2));
    EXPECT_EQ(char_class(0xE019), CharClass(2));
    EXPECT_EQ(char_class(0xE01A), CharClass(1));
    restart_with_rules(L"");
}

TEST_F(WidthClasses, TheLastCodePointOfTheTableIsAsWideAsThoseAboveIt) {
    restart_with_rules(L"0x1FF00, 0x1FFFF, 1");
    EXPECT_EQ(char_class(0x1FFFE), CharClass(1));
    EXPECT_EQ(char_class(0x1FFFF), char_class(0x20000));
    EXPECT_EQ(char_class(0x1FFFF), CharClass(2));
}

TEST_F(WidthClasses, TheCacheServesUntilItIsStaleOrShort) {
    const auto joinsAfterRestart = [&](char32_t codePoint) {
        restart_with_rules(L"0, 0x1FFFF, 1");
        return char_class(codePoint).joining != Joining::Never;
    };
    const auto writeEmoji = [&](std::string_view text, std::chrono::hours age) {
        const std::filesystem::path file = program.write(L"Emoji\\emoji-sequences.txt", text);
        last_write_time(file, last_write_time(file) - age);
    };
    writeEmoji("0023 2600 ; Sequence", std::chrono::hours(1));
    EXPECT_TRUE(joinsAfterRestart(0x2600));
    EXPECT_FALSE(joinsAfterRestart(U'#'));

    writeEmoji("2601", std::chrono::hours(1));
    EXPECT_FALSE(joinsAfterRestart(0x2601));
    program.write(L"UniTable.dat", "short");
    EXPECT_TRUE(joinsAfterRestart(0x2601));

    writeEmoji("2602", std::chrono::hours(-1));
    const ScopedValue readOnlyFolder(gFailingReplacementStage, ReplacementStage::Create);
    EXPECT_TRUE(joinsAfterRestart(0x2602));
}

} // namespace
