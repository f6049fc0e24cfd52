#include "StdLib/text.h"
#include "macro/builtins/text_scan.h"
#include "macro/variables/results.h"
#include "support/editor_test.h"

#include <set>

namespace {

class StringCommands : public EditorTest {
protected:
    void check(const wchar_t* variable, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> cases) {
        for (const auto& [macro, expected] : cases) {
            gString = L"stale";
            gLen = gResult = -99;
            EXPECT_EQ(run(macro), L"") << macro;
            EXPECT_EQ(value(variable), expected) << macro;
        }
    }
};

TEST_F(StringCommands, FindAndMeasure) {
    check(L"%Len", {
                       {L"[strstr xabyab ab]", L"2"},
                       {L"[strrstr xabyab ab]", L"5"},
                       {L"[strrstr \"a b\" 'a']", L"1"},
                       {L"[strstr abc B]", L"0"},
                       {L"[strlen \"中 a\"]", L"5"},
                       {L"[strvlen 中 a]", L"4"},
                   });
    check(L"%Found", {{L"[strstr abc a]", L"1"}, {L"[strrstr abc x]", L"0"}});
}

TEST_F(StringCommands, CutWithoutSplittingACharacter) {
    check(L"%String", {
                          {L"[strleft \"a bc\" 1+2]", L"a b"},
                          {L"[strleft abc 9]", L"abc"},
                          {L"[strleft abc -1]", L""},
                          {L"[strleft abc]", L""},
                          {L"[strright abc 2]", L"bc"},
                          {L"[strright abc 9]", L"abc"},
                          {L"[strright abc -2147483648]", L""},
                          {L"[strmiddle abcdef 2 3]", L"bcd"},
                          {L"[strmiddle abcdef 5]", L"ef"},
                          {L"[strmiddle abcdef 0 -5]", L"a"},
                          {L"[strmiddle abc 2 2147483647]", L"bc"},
                          {L"[strmiddle abc 4]", L""},
                          {L"[strmiddle abc -1]", L""},
                          {L"[strmiddle abc]", L""},
                          {L"[strleft a𠀀b 2]", L"a𠀀"},
                          {L"[strmiddle a𠀀b 3]", L"b"},
                      });
}

TEST_F(StringCommands, Compare) {
    check(L"%Result", {
                          {L"[strcmp ab abc]", L"-1"},
                          {L"[strcmp abc ab]", L"1"},
                          {L"[strcmp z A]", L"1"},
                          {L"[stricmp abc ABC]", L"0"},
                          {L"[strcmp abX abY 2]", L"0"},
                          {L"[strcmp ab abc 3]", L"-1"},
                          {L"[strcmp ab abc 0]", L"0"},
                          {L"[strcmp a]", L"1"},
                      });
}

TEST_F(StringCommands, Change) {
    check(L"%String", {
                          {L"[strupr aｂ中]", L"Aｂ中"},
                          {L"[strlwr \"A Ｂ\"]", L"a Ｂ"},
                          {L"[strchange aaa aa ba]", L"baa"},
                          {L"[strchange a,b,c \\044 \\032\\12]", L"a \\12b \\12c"},
                          {L"[strchange a-b - \\000]", L"ab"},
                          {L"[strchange abc \"\" x]", L"abc"},
                          {L"[strcat \"a \" 'b']", L"a 'b'"},
                          {L"[strcat #]", L"#"},
                          {L"[strpack a, \"b\" 'c']", L"a\1 \2b\2 \3c\3"},
                          {L"[packdatetime \"2024/03/09 07:05\"]", L"202403090705"},
                          {L"[packdatetime]", L"stale"},
                      });
}

TEST_F(StringCommands, AResultStopsAtTheLimit) {
    EXPECT_EQ(run(L"[strchange " + std::wstring(9000, L'a') + L" a bb]"), L"");
    EXPECT_EQ(length_of(gString), kMaxStringUnits);
    // Joining keeps a long piece whole, up to the same limit.
    const std::wstring piece(300, L'x');
    EXPECT_EQ(run(L"[strcat " + piece + L" y]"), L"");
    EXPECT_EQ(gString, piece + L"y");
    EXPECT_EQ(run(L"[strcat " + std::wstring(9000, L'a') + L" \"" + std::wstring(9000, L'b') + L"\"]"), L"");
    EXPECT_EQ(gString, std::wstring(9000, L'a') + std::wstring(kMaxStringUnits - 9000, L'b'));
}

TEST_F(StringCommands, ConvertNumbers) {
    check(L"%Result", {
                          {L"[atod \"6 * 7\"]", L"42"},
                          {L"[atod]", L"0"},
                          {L"[htod fF]", L"255"},
                          {L"[htod 0x1Fh]", L"31"},
                          {L"[htod FFFFFFFF]", L"-1"},
                      });
    check(L"%String", {{L"[dtoh 255]", L"FF"}, {L"[dtoh -1]", L"FFFFFFFF"}});
}

TEST_F(StringCommands, RandomCoversItsRangeAndNoMore) {
    std::set<std::wstring> drawn;
    for (int draw = 0; draw < 200; ++draw) {
        run(L"[random 3 5][random x Z]");
        drawn.insert({value(L"%Result"), gString});
    }
    EXPECT_EQ(drawn, (std::set<std::wstring>{L"3", L"4", L"5", L"X", L"Y", L"Z"}));
}

TEST_F(StringCommands, RefuseWrongArguments) {
    for (const wchar_t* macro :
         {L"[strstr a]", L"[strrstr a b c]", L"[strchange a b]", L"[random 5]", L"[random 5 5]", L"[random -1 5]",
          L"[random 0 32768]", L"[random b a]", L"[random a 9]", L"[asc 110000]"})
        EXPECT_EQ(run(macro), L"Process/SyntaxError") << macro;
}

TEST(TextScan, SplitsByAPattern) {
    const std::wstring full(kMaxFieldUnits, L'x');
    const struct {
        std::wstring input;
        const wchar_t* pattern;
        std::vector<std::wstring> fields;
    } cases[] = {
        {L"a, b ,12", L"%s,%s,%d", {L"a", L"b ", L"12"}},
        {L"a,,c,d", L"%s,%s,%s", {L"a", L"", L"c,d"}},
        {L" a%/ i]rest", L"%S/%S]", {L" a%", L" i"}},
        {L"a   b", L"%s %S", {L"a", L"b"}},
        {L"a\r,b", L"%s,%s", {L"a", L""}},
        {L"1,2],3", L"[%d,%d,%d]", {L"1", L"2", L""}},
        {full + L"x,b", L"%s,%s", {full, L""}},
    };
    for (const auto& [input, pattern, fields] : cases)
        EXPECT_EQ(scan_command_args(input, pattern), fields) << input;
}

TEST(TextScan, FindsWithOrWithoutCase) {
    EXPECT_EQ(find_text(L"中Éa éa", L"éa", LetterCase::Ignore), 1);
    EXPECT_EQ(find_text(L"中Éa éa", L"éa", LetterCase::Match), 4);
}

} // namespace
