#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing_test.h"
#include "docstore/model/columns.h"
#include "edit/reflow/adjust.h"
#include "edit/reflow/adjust_ids.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/paraheaders.h"
#include "edit/reflow/soft_wrap.h"
#include "edit/services.h"
#include "macro/ui/menus.h"
#include "screen/app/main_window.h"
#include "support/editor_test.h"

#include <random>

namespace {

const KeptGlobals kReflowSettings(gReflowChoices, gAutoReflow, gMarginQuery, gHeaderLists, gAdjustChars);

std::vector<std::wstring> texts_of(const std::vector<ReflowToken>& tokens) {
    std::vector<std::wstring> texts;
    for (const ReflowToken& token : tokens)
        texts.push_back(token.text);
    return texts;
}

TEST(ReflowTokens, KeepWordsNumbersAndBracketsWhole) {
    using Texts = std::vector<std::wstring>;
    const ReflowChoices cut{.keepBlanks = false};
    EXPECT_EQ(texts_of(reflow_tokens(L"word, next.", cut)), (Texts{L"word", L",", L"next", L"."}));
    EXPECT_EQ(texts_of(reflow_tokens(L"pi 3.14 or 1,000", cut)), (Texts{L"pi", L"3.14", L"or", L"1,000"}));
    EXPECT_EQ(texts_of(reflow_tokens(L"a (b) c", cut)), (Texts{L"a", L"(", L"b)", L"c"}));
    // A character beyond the first plane is one wide token, never two halves glued to a word.
    EXPECT_EQ(texts_of(reflow_tokens(L"中𠀀x", cut)), (Texts{L"中", L"𠀀", L"x"}));
    EXPECT_EQ(reflow_tokens(L"𠀀", cut)[0].kind, TokenClass::Wide);
    EXPECT_EQ(texts_of(reflow_tokens(L"ab  中 c", {})), (Texts{L"ab  ", L"中 ", L"c"}));
}

TEST(ReflowJustify, WidensPunctuationFirstThenEvenly) {
    struct Case {
        std::wstring line;
        int lastColumn;
        std::wstring after;
    };
    const Case cases[] = {
        {L"a b c", 6, L"a  b  c"},
        {L"ab, cd ef", 9, L"ab,  cd ef"},
        {L"中文", 9, L"中文"},
    };
    for (const Case& c : cases) {
        std::wstring line = c.line;
        justify_line(line, c.lastColumn, 0);
        EXPECT_EQ(printable(line), printable(c.after));
    }
    std::wstring many;
    for (int word = 0; word < 60; ++word)
        many += L"w ";
    many.pop_back();
    justify_line(many, 118 + 49, 0);
    EXPECT_EQ(many.find(L"w w"), 49 * 3) << "only 49 gaps are widened";
}

TEST(ReflowFill, NoLineIsWiderThanTheMarginsAndEachTakesText) {
    struct Case {
        std::wstring text;
        FillSettings settings;
        std::vector<std::wstring> lines;
    };
    const ReflowChoices split{.keepBlanks = false, .splitWords = true};
    const ReflowChoices latin{.keepBlanks = false, .latinBlank = true};
    const Case cases[] = {
        {L"中文字，標點。", {0, 0, 5}, {L"中文字", L"，標點", L"。"}},
        {L"一二三四五六", {4, 0, 7}, {L"    一二", L"三四五六"}},
        {L"abc defgh", {0, 0, 5, {.keepBlanks = false}}, {L"abc", L"defgh"}},
        {L"ab defghij", {0, 0, 5, split}, {L"ab de-", L"fghij"}},
        {L"中 defghij", {0, 0, 5, split}, {L"中def-", L"ghij"}},
        {L"中文abc", {0, 0, 20, latin}, {L"中文 abc"}},
        // An indentation past the right margin still leaves a character on every line.
        {L"一二", {30, 30, 9}, {std::wstring(30, L' ') + L"一", std::wstring(30, L' ') + L"二"}},
        {L"𠀀𠀁𠀂", {0, 0, 3}, {L"𠀀𠀁", L"𠀂"}},
        {L"a b c d e f g h", {0, 0, 7, {.keepBlanks = false, .fill = true}}, {L"a  b c d", L"e f g h"}},
        {L"a b c d e f g h",
         {0, 0, 7, {.keepBlanks = false, .alignWide = true, .fill = true}},
         {L"a b c d", L"e f g h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.text));
        const std::wstring_view line = c.text;
        const std::vector<std::wstring> lines = reflow_text({&line, 1}, c.settings);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ReflowFill, KeepsTheWholeOfALongParagraph) {
    std::wstring text;
    for (int word = 0; word < 40'000; ++word)
        text += word % 2 ? L"字，" : L"ab ";
    const std::wstring_view line = text;
    std::wstring filled;
    for (const std::wstring& row : reflow_text({&line, 1}, {0, 0, 59}))
        filled += row;
    std::erase(filled, L' ');
    std::erase(text, L' ');
    EXPECT_EQ(filled, text);
}

TEST(ReflowFill, JoinsLinesChineseWithoutBlanksAndSplitWordsWhole) {
    const std::wstring_view lines[] = {L"中文", L"  字 ab", L"exam-", L"ple 1-", L"2"};
    EXPECT_EQ(printable(join_paragraph_lines(lines)), printable(L"中文字 ab example 1- 2"));
}

std::wstring non_blanks(std::wstring_view text) {
    std::wstring kept;
    for (const wchar_t unit : text)
        if (unit != L' ' && unit != L'\n')
            kept += unit;
    return kept;
}

std::wstring random_text(std::mt19937& random) {
    static constexpr std::wstring_view kPieces[] = {
        L"中", L"文", L"，", L"。", L"、", L"「", L"」", L"a",       L"b",          L"Z", L"7",  L".", L",", L"(",
        L")",  L"'",  L"-",  L" ",  L" ",  L"  ", L"𠀀", L"e\u0301", L"\U0001F600", L"!", L"　", L"_", L"x",
    };
    std::wstring text;
    const int pieces = std::uniform_int_distribution(0, 120)(random);
    for (int i = 0; i < pieces; ++i)
        text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(random)];
    return text;
}

TEST(ReflowFill, NeverLosesAddsOrReordersACharacter) {
    std::mt19937 random(20261229);
    for (int run = 0; run < 3000; ++run) {
        std::vector<std::wstring> lines;
        const int count = std::uniform_int_distribution(1, 5)(random);
        for (int i = 0; i < count; ++i) {
            std::wstring line = random_text(random);
            while (!line.empty() && (line.back() == L'-' || line.back() == L' '))
                line.pop_back();
            lines.push_back(line);
        }
        const auto pick = [&](int most) { return std::uniform_int_distribution(0, most)(random); };
        FillSettings settings{pick(12), pick(12), pick(30)};
        settings.choices = {.keepBlanks = pick(1) == 1,
                            .latinBlank = pick(1) == 1,
                            .alignWide = pick(1) == 1,
                            .fill = pick(1) == 1,
                            .splitWords = pick(1) == 1};
        const std::vector<std::wstring_view> views(lines.begin(), lines.end());
        std::wstring before;
        for (const std::wstring& line : lines)
            before += line;
        std::wstring after;
        for (std::wstring line : reflow_text(views, settings)) {
            SCOPED_TRACE(printable(line));
            EXPECT_TRUE(line.size() > line.find_first_not_of(L' ')) << "every line takes a character";
            after += line;
        }
        // The J choice splits words with hyphens of its own.
        const auto kept = [&](std::wstring text) {
            text = non_blanks(text);
            if (settings.choices.splitWords)
                std::erase(text, L'-');
            return text;
        };
        ASSERT_EQ(printable(kept(after)), printable(kept(before))) << run;

        const int width = 2 + pick(20);
        const std::wstring joined = lines.front();
        std::wstring rows;
        for (const std::wstring& row : wrap_rows(joined, width)) {
            EXPECT_TRUE(display_width(row) < width || display_width(joined) < width ||
                        next_grapheme(row).units == length_of(row));
            rows += row;
        }
        ASSERT_EQ(printable(rows), printable(joined)) << "soft wrap keeps every unit, blanks too";
    }
}

class Reflow : public EditorTest {
protected:
    Reflow() { run(L"[set marginquery change][set reflow K]"); }
};

TEST_F(Reflow, FillsAParagraphUnderThePunctuationRules) {
    check_edits({
        {L"這是一段中文，其中有 English words 與標點。這一句會被排到下一行去。\n\n下一段",
         L"[set margins 1 20 5][reflow]'|'",
         L"    這是一段中文，其\n中有 English words\n與標點。這一句會被排\n到下一行去。\n\n|下一段"},
        {L"short\n\nnext", L"[set margins 1 20][reflow]'|'", L"short\n\n|next"},
        {L"一二三四五六七八\n九十", L"[set margins 1 4][reflow]'|'", L"一二\n三四\n五六\n七八\n|九十"},
        {L"text", L"[set margins off][reflow]", L"text", L"Edit/RequireMargin"},
    });
}

TEST_F(Reflow, MeasuresKeptBlanksAndRewritesALastParagraph) {
    check_edits({
        // The blank that "six" keeps takes the margin's last column.
        {L"abcdef six seven", L"[set margins 1 10][reflow]", L"abcdef\nsix seven"},
        // A paragraph that runs to the end is written afresh even when it fits; one that does not is left.
        {L"a   b", L"[set margins 1 20][set reflow O][reflow]'|'", L"|a b"},
        {L"a   b\n\nz", L"[set margins 1 20][set reflow O][reflow]'|'", L"a   b\n\n|z"},
        // Without the K choice a blank between narrow words stays, whatever they begin with.
        {LR"(say "hi" now & then $5 (x) a-b)", L"[set margins 1 20][set reflow O][reflow]", LR"(say "hi" now & then
$5 (x) a-b)"},
        {L"say(x) &y", L"[set margins 1 20][set reflow A][reflow]", L"say(x) &y"},
        // A line's break is no blank before punctuation.
        {L"a\n, b (c\n) d", L"[set margins 1 20][set reflow O][reflow]", L"a, b (c) d"},
    });
}

// A field's text starts at the field's edges: nothing to ask.
TEST_F(Reflow, InAFieldUsesTheFieldsEdgesWithoutAsking) {
    run(L"[set marginquery on]");
    check_edits({{L"┌───┐\n│  甲乙│\n└───┘", L"[down][right][force form][reflow]", L"┌───┐\n│甲乙  │\n└───┘"}});
}

TEST_F(Reflow, WhileTypingWeighsIndentsAndReplacingAtTheMarginAndKeepsTheCursorInTheText) {
    run(L"[set autoreflow on]");
    const struct {
        TypingMode mode;
        EditCase edit;
    } cases[] = {
        {TypingMode::Insert,
         {L"上一行。\n\u3000\u3000甲乙丙", L"[set margins 1 10][line 2][end line]'丁'",
          L"上一行。\n    甲乙丙\n    丁"}},
        // A typed blank leaves the cursor in front of the next word, also when the blank became the line break.
        {TypingMode::Insert,
         {L"aa bb cccc dd", L"[set margins 1 10][set reflow L][right][right]' x'", L"aa  xbb\ncccc dd"}},
        {TypingMode::Insert,
         {L"aaaa bbbb cccc", L"[set margins 1 10][set reflow L][right][right][right][right]' x'", L"aaaa\nxbbbb cccc"}},
        {TypingMode::Replace, {L"abc  de", L"[set margins 1 8][set reflow O][end line]'f'", L"abc def"}},
        {TypingMode::Insert, {L"abc  de", L"[set margins 1 8][set reflow O][end line]'f'", L"abc  def"}},
    };
    for (const auto& [mode, edit] : cases) {
        gTypingMode = mode;
        check_edits({edit});
    }
    // The hyphen that splits a word is no character of the text: the cursor stays behind the typed letter.
    gTypingMode = TypingMode::Insert;
    const std::pair<std::wstring_view, std::wstring_view> splits[] = {
        {L"[end line]", L"ab cdef-\nghijk 2,6"},
        {L"[right 9]", L"ab cdef-\nghkij 2,4"},
    };
    for (const auto& [at, after] : splits) {
        set_text(L"ab cdefghij");
        ASSERT_EQ(run(concat(L"[set margins 1 8][set reflow J]", at, L"'k'[set reflow noj]")), L"");
        EXPECT_EQ(printable(concat(text(), L" ", value(L"%Line"), L",", value(L"%Column"))), printable(after));
    }
}

TEST_F(Reflow, KeepsAProtectedWordWhole) {
    run(L"[set protectword New York red *]");
    check_edits({{L"a New York b", L"[set margins 1 8][set reflow O][reflow]", L"a\nNew York\nb"}});
    run(L"[set protectword New York red * reset]");
}

TEST_F(Reflow, FillsTheLinesOfALineMark) {
    check_edits({{L"甲\n乙丙\n丁戊己\n\n庚", L"[line 2][mark line][line 3][mark line][set margins 1 4][reflow]",
                  L"甲\n乙丙\n丁戊\n己\n\n庚"}});
}

TEST_F(Reflow, IsOneStepOfUndo) {
    check_edits({
        {L"甲乙丙丁戊己庚辛\n\nz", L"[set margins 1 6][reflow][undo]", L"甲乙丙丁戊己庚辛\n\nz"},
    });
}

TEST_F(Reflow, AsksWhenTheIndentationDiffersFromTheMargins) {
    run(L"[set marginquery on]");
    expect_box(IDNO);
    check_edits(
        {{L"    甲乙丙丁戊己\n    庚辛", L"[set margins 1 10 3][reflow]", L"    甲乙丙\n    丁戊己\n    庚辛"}});
    expect_box(IDCANCEL);
    check_edits({{L"    甲乙丙丁戊己", L"[set margins 1 10 3][reflow]", L"    甲乙丙丁戊己"}});
    // A cancel leaves the cursor where it was, not at the mark's first line.
    expect_box(IDCANCEL);
    check_edits({{L"    甲乙丙丁戊己\n    庚\nz", L"[mark line][down][mark line][down][set margins 1 10 3][reflow]'|'",
                  L"    甲乙丙丁戊己\n    庚\n|z"}});
    // From the command line too.
    set_text(L"    甲乙丙丁戊己");
    expect_box(IDNO);
    press(L"esc");
    type(L"reflow");
    press(L"enter");
    EXPECT_EQ(printable(text()), printable(L"    甲乙丙\n丁戊己"));
}

TEST_F(Reflow, HangsTheLinesOfAHeaderWhileTyping) {
    gTypingMode = TypingMode::Insert;
    check_edits({
        {L"一、甲乙丙丁", LR"([set margins 1 12][set autoreflow on][end line]'戊己'"|")", L"一、甲乙丙丁\n    戊己|"},
        {L"(1) abc def", LR"([set margins 1 12][set autoreflow on][set reflow O][end line]' ghi')",
         L"(1) abc def\n    ghi"},
    });
}

TEST(ReflowOptions, ChooseByTheFirstLetter) {
    const KeptGlobals kept(gErrorKey);
    struct Case {
        std::wstring_view value;
        ReflowChoices after;
    };
    gReflowChoices = {};
    const Case cases[] = {
        {L"L", {.keepBlanks = true, .latinBlank = true}},
        {L"K", {.keepBlanks = true}},
        {L"J", {.keepBlanks = true, .splitWords = true}},
        {L"NOJ", {.keepBlanks = true}},
        {L"F", {.keepBlanks = true, .fill = true}},
        {L"A", {.keepBlanks = false, .alignWide = true, .fill = true}},
        {L"nof", {.keepBlanks = false, .alignWide = true}},
        {L"o", {.keepBlanks = false, .alignWide = true}},
    };
    for (const Case& c : cases) {
        EditorTest::run(concat(L"[set reflow ", c.value, L"]"));
        const ReflowChoices& got = gReflowChoices;
        EXPECT_EQ(
            std::tuple(got.keepBlanks, got.latinBlank, got.alignWide, got.fill, got.splitWords),
            std::tuple(c.after.keepBlanks, c.after.latinBlank, c.after.alignWide, c.after.fill, c.after.splitWords))
            << printable(c.value);
    }
    EXPECT_EQ(EditorTest::run(L"[set reflow X]"), L"Process/NoSuchSet");
}

class ParaHeaders : public EditorTest {};

TEST_F(ParaHeaders, NextFollowsTheStyleOfTheModel) {
    struct Case {
        std::wstring_view model, next;
    };
    const Case cases[] = {
        {L"一、", L"二、"},
        {L"九、", L"十、"},
        {L"十二、", L"十三、"},
        {L"一千零五、", L"一千零六、"},
        {L"（一）", L"（二）"},
        {L"(9)", L"(10)"},
        {L"12.", L"13."},
        {L"b.", L"c."},
        {L"①", L"②"},
        {L"●", L"●"},
        {L"壹、", L"貳、"},
        {L"１．", L"２．"},
        {L"一九、", L"二〇、"},
        {L"九十九、", L"一百、"},
        // Each shipped list counts on its own: ten goes on as a number, and a last that no number spells stays.
        {L"十、", L"十一、"},
        {L"拾、", L"拾、"},
        {L"玖、", L"拾、"},
        {L"癸、", L"癸、"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(concat(L"[next paraheader ", c.model, L"]")), L"");
        EXPECT_EQ(printable(value(L"%String")), printable(c.next)) << printable(c.model);
    }
    check_edits({{L"plain", L"[next paraheader]'%String'", L"1. plain"}});
}

TEST_F(ParaHeaders, TheShippedKeysReflowAndNumberTheNextItem) {
    gTypingMode = TypingMode::Insert;
    set_text(L"一、甲乙丙丁\n    戊己");
    run(L"[set margins 1 12][bottom][end line]");
    press(L"a-n");
    EXPECT_EQ(printable(text()), printable(L"一、甲乙丙丁\n    戊己\n二、"));
    set_text(L"一、甲");
    EXPECT_EQ(run(L"[end line][icon_autonum]"), L"");
    EXPECT_EQ(printable(text()), printable(L"一、甲\n二、"));
    // The edit bar's button makes Enter number the next item, and only on a line that has a header.
    struct Enter {
        std::wstring_view before, at, numbered, plain;
    };
    const Enter enters[] = {
        {L"一、甲", L"[end line]", L"一、甲\n二、", L"一、甲\n"},
        {L"⑴甲乙", L"[end line][left]", L"⑴甲\n⑵乙", L"⑴甲\n乙"},
        {L"甲", L"[end line]", L"甲\n", L"甲\n"},
    };
    for (const bool on : {true, false}) {
        EXPECT_EQ(run(L"[icon_autoitem]"), L"");
        EXPECT_EQ(value(L"%AutoItem"), on ? L"1" : L"0");
        for (const Enter& enter : enters) {
            set_text(enter.before);
            run(enter.at);
            press(L"enter");
            EXPECT_EQ(printable(text()), printable(on ? enter.numbered : enter.plain)) << printable(enter.before);
        }
    }
    set_text(L"甲乙丙丁戊己庚辛");
    run(L"[set margins 1 8 5][set marginquery change]");
    press(L"a-r");
    EXPECT_EQ(printable(text()), printable(L"    甲乙\n丙丁戊己\n庚辛"));
}

// A numeral's postfix takes two columns, so that a narrow one leaves its blank before the text.
TEST_F(ParaHeaders, HangTheTextBehindTheHeader) {
    const std::pair<std::wstring_view, int> cases[] = {{L"一. 甲乙丙", 4}, {L"一、甲乙丙", 4}, {L"  十二：甲", 8}};
    for (const auto& [line, textColumn] : cases) {
        set_text(line);
        run(L"[set margins 1 28]");
        const auto header = header_of_line(*gCurrentDocument, 0);
        ASSERT_TRUE(header) << printable(line);
        EXPECT_EQ(header->textColumn, textColumn) << printable(line);
    }
}

TEST_F(ParaHeaders, AreFoundWhereTheLineAboveEndsAParagraph) {
    struct Case {
        std::wstring text;
        std::wstring header; // of the last line
        int number = 0;
    };
    const Case cases[] = {
        {L"一、項目", L"一、", 1},
        {L"十一、項目", L"十一、", 11},
        {L"（三）項目", L"（三）", 3},
        {L"(12) item", L"(12) ", 12},
        {L"3. item", L"3. ", 3},
        {L"a. item", L"a. ", 0},
        {L"ab. item", L"NULL"},
        {L"1.5 倍", L"NULL"},
        {L"②項目", L"②", 2},
        {L"●項目", L"●", -1},
        {L"問：為什麼", L"問"},
        {L"第三章 總則", L"第三章"},
        {L"上一段沒有結束的這一行寫滿了\n一、項目", L"NULL"},
        {L"上一段結束了。\n一、項目", L"一、", 1},
    };
    for (const Case& c : cases) {
        set_text(c.text);
        run(L"[set margins 1 28][bottom]");
        EXPECT_EQ(printable(value(L"%ParaHeader")), printable(c.header)) << printable(c.text);
        EXPECT_EQ(value(L"%ParaHeaderNum"), std::to_wstring(c.number)) << printable(c.text);
    }
}

TEST_F(ParaHeaders, RulesAreAddedOnce) {
    const std::size_t patterns = gHeaderLists.patterns.size();
    run(L"[set paraheader A..C][set paraheader A..E][set paraheader (標題)][set paraheader (標題)]");
    EXPECT_EQ(gHeaderLists.patterns.size(), patterns + 1);
    EXPECT_EQ(std::count(gHeaderLists.repeatChars.begin(), gHeaderLists.repeatChars.end(), L'C'), 1);
    for (int i = 0; i < 600; ++i)
        add_paraheader_rule(concat(L"(p", std::to_wstring(i), L")"));
    EXPECT_EQ(gHeaderLists.patterns.size(), 512u);
}

TEST(ChineseNumerals, ReadEveryStyle) {
    struct Case {
        std::wstring_view text;
        std::optional<int> value;
        NumeralStyle style = NumeralStyle::Digits;
    };
    const Case cases[] = {
        {L"一百二十三", 123, NumeralStyle::WithUnits},
        {L"十二", 12, NumeralStyle::WithUnits},
        {L"一千零五", 1005, NumeralStyle::WithUnits},
        {L"一二三", 123},
        {L"〇七", 7},
        {L"１２", 12, NumeralStyle::FullWidth},
        {L"甲", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto number = chinese_numeral_to_number(c.text);
        ASSERT_EQ(number.has_value(), c.value.has_value()) << printable(c.text);
        if (number) {
            EXPECT_EQ(std::pair(number->value, number->style), std::pair(*c.value, c.style)) << printable(c.text);
        }
    }
}

class Adjust : public EditorTest {};

TEST_F(Adjust, PlacesTextByDisplayColumns) {
    check_edits({
        {L"標題", L"[set margins 1 10][mark line][center in margins]", L"    標題"},
        {L"abcd", L"[set margins 1 10][mark line][adjust 3]", L"    abcd"},
        {L"中文字", L"[set margins 1 10][mark line][adjust 2]", L"    中文字"},
        {L"很長的一行中文字", L"[set margins 1 10][mark line][adjust 2]", L"很長的一行中文字"},
        {L"甲:一\n乙乙:二\nabc:三", L"[mark line][bottom][mark line][column 10][adjust :]",
         L"       甲:一\n     乙乙:二\n      abc:三"},
        {L"x　y", L"[set margins 1 10][mark line][adjust 1]", L"x  y"},
        // Around the cursor, a line mark gives the margins, a character mark of one line its columns, and one of
        // several lines nothing.
        {L"abc", L"[set margins 1 10][mark line][adjust A]", L"   abc"},
        {L"ab      x", L"[mark char][right 5][mark char][left][adjust A]", L"  ab    x"},
        {L"ab\ncd", L"[mark char][down][mark char][adjust A]", L"ab\ncd"},
        // Aligning on a text without a mark does nothing.
        {L"a:b", L"[adjust :]", L"a:b"},
        // A letter other than A, B and C is a text to align on, as ":" is.
        {L"aD\nbbD", L"[mark line][down][mark line][column 5][adjust D]", L"   aD\n  bbD"},
        // Only the block's text moves, and an ideographic space outside it stays one.
        {L"　ab    c\n　      d", L"[right][mark block][down][right 5][mark block][adjust 5]", L"　    abc\n　      d"},
    });
}

TEST_F(Adjust, WithoutAModeOffersThemInAMenu) {
    const ScopedValue track(
        gTrackPopupMenuCall, +[](HMENU, UINT, int, int, int, HWND, const RECT*) { return TRUE; });
    EXPECT_EQ(run(L"[adjust]"), L"");
    ASSERT_EQ(gPopupItems.size(), 12u);
    EXPECT_EQ(printable(gPopupItems.back().label), printable(L"&C 在格子內左右撐滿"));
}

TEST_F(Adjust, RefusesWithoutChangingTheText) {
    check_edits({
        {L"a　b", L"[mark line][adjust 3]", L"a　b", L"Mark/RequireLineMargin"},
        {L"a　b", L"[mark line][adjust 4]", L"a　b", L"Mark/RequireBlock"},
        {L"a　b", L"[adjust 1]", L"a　b", L"Mark/RequireAny"},
        {L"abc", L"[mark line][adjust B]", L"abc", L"Mark/RequireLineMargin"},
        {L"ab", L"[mark line][adjust 0]", L"ab", L"Process/SyntaxError"},
        {L"ab", L"[adjust A]", L"ab", L"Mark/RequireTableBlock"},
    });
}

// The cell's text is placed within the mark that holds the cursor, else within the field at the cursor.
TEST_F(Adjust, PlacesACellsTextInItsField) {
    const ScopedValue noAutoForm(gAutoForm, false);
    check_edits({
        {L"┌──┬──┐\n│甲  │ab  │\n└──┴──┘", L"[down][right][adjust A]", L"┌──┬──┐\n│ 甲 │ab  │\n└──┴──┘"},
        {L"┌──┬──┐\n│甲  │ab  │\n└──┴──┘", L"[down][right][force form][adjust A]", L"┌──┬──┐\n│ 甲 │ab  │\n└──┴──┘"},
        {L"┌──┬──┐\n│甲  │ab  │\n└──┴──┘", L"[down][right][right][right][right][right][adjust A]",
         L"┌──┬──┐\n│甲  │ ab │\n└──┴──┘"},
        {L"┌──┬──┐\n│甲  │ab  │\n└──┴──┘",
         L"[down][right][right][right][right][right][mark block][right][right][mark block][adjust A]",
         L"┌──┬──┐\n│甲  │ab  │\n└──┴──┘"},
        // Spread out, the text still fills the cell to its border.
        {L"┌──────┐\n│姓名        │\n└──────┘", L"[down][right][adjust B]", L"┌──────┐\n│   姓  名   │\n└──────┘"},
        {L"┌──────┐\n│甲乙丙丁    │\n└──────┘", L"[down][right][adjust C]", L"┌──────┐\n│甲 乙 丙 丁 │\n└──────┘"},
    });
    EXPECT_FALSE(in_form_mode()) << "form mode was entered only for the change";
}

TEST_F(Adjust, MovesTheWordBeforeTypedPunctuationToItsColumn) {
    gTypingMode = TypingMode::Insert;
    check_edits({
        {L"", LR"([set adjustchar : 10]'ab:'"|")", L"       ab:|"},
        {L"", LR"([set adjustchar : 10 20]'ab: cd:'"|")", L"       ab:       cd:|"},
        {L"", LR"([set adjustchar : 10 20][set adjustchar off]'甲:'"|")", L"甲:|"},
        {L"", LR"([set adjustchar on]'中文:'"|")", L"     中文:|"},
        // A single word other than on and off changes nothing; no value takes the character at the cursor.
        {L"", LR"([set adjustchar : 10][set adjustchar ;]'ab:'"|")", L"       ab:|"},
        {L"         =\n", LR"([column 10][set adjustchar][down]'ab='"|")", L"         =\n       ab=|"},
        // The column where the cursor stands, past characters two columns wide.
        {L"甲乙=\n", LR"([column 5][set adjustchar][down]'ab='"|")", L"甲乙=\n  ab=|"},
    });
}

TEST_F(Reflow, ADeletingKeyAtTheRightMarginPullsTheNextLineUp) {
    run(L"[set margins 1 8][set autoreflow on][def f5=[delete char]]");
    const struct {
        std::wstring_view key;
        int column;
        std::wstring_view after;
    } cases[] = {
        {L"del", 6, L"一二三五\n六"},
        {L"backspace", 8, L"一二三五\n六"},
        {L"del", 0, L"二三四\n五六"},
        {L"f5", 6, L"一二三\n五六"},
    };
    for (const auto& [key, column, after] : cases) {
        SCOPED_TRACE(printable(key));
        set_text(L"一二三四\n五六");
        cursor_to_column(column);
        press(key);
        EXPECT_EQ(text(), after);
    }
    // The cursor stays behind the blank that it stood behind, though the line now ends before it.
    set_text(L"aaa bbb x\ncc");
    cursor_to_column(9);
    press(L"backspace");
    EXPECT_EQ(printable(text()), printable(L"aaa bbb\ncc"));
    EXPECT_EQ(value(L"%Line") + L"," + value(L"%Column"), L"1,9");
}

// Del among the blanks, at the paragraph's continuation indentation, pulls the line back to it.
TEST_F(Reflow, ADeletingKeyAtTheContinuationIndentTakesTheBlankThere) {
    set_text(L"       a\n      cd\n     ef");
    run(L"[set margins 6 8 7][set autoreflow on][right 5]");
    press(L"del");
    EXPECT_EQ(printable(text()), printable(L"     a\n      cd\n     ef"));
}

TEST_F(Adjust, TheDialogShowsAndTakesTheCharactersAndColumns) {
    run(L"[set adjustchar ：, 10 20]");
    const HWND dialog = CreateDialogParamW(gInstance, L"QX_ADJUSTCHAR", nullptr, adjust_char_dialog_proc, 0);
    ASSERT_TRUE(dialog);
    const auto text_of_control = [&](int id) {
        wchar_t text[32] = {};
        GetDlgItemTextW(dialog, id, text, 32);
        return std::wstring(text);
    };
    EXPECT_EQ(text_of_control(IDC_ADJUST_CHARS), L"：,");
    EXPECT_EQ(text_of_control(IDC_ADJUST_COLUMN1 + 1), L"20");
    SetDlgItemTextW(dialog, IDC_ADJUST_CHARS, L"=");
    SetDlgItemTextW(dialog, IDC_ADJUST_COLUMN1, L"8");
    SetDlgItemTextW(dialog, IDC_ADJUST_COLUMN1 + 1, L"");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    DestroyWindow(dialog);
    EXPECT_EQ(gAdjustChars.chars, L"=");
    EXPECT_EQ(gAdjustChars.columns, std::vector{7});
    EXPECT_TRUE(gAdjustChars.on);
}

class SoftWrap : public EditorTest {};

TEST_F(SoftWrap, TheCursorFollowsTheTextOntoTheNextRow) {
    gTypingMode = TypingMode::Insert;
    check_edits({{L"一二三四五六七八九", LR"([set screenreflow 8][line 2]'甲'"|"[set screenreflow off])",
                  L"一二三四甲|五六七八九"}});
    // The word carried to the next row takes the cursor with it, behind what was typed.
    check_edits({{L"aaaa bbbb", LR"([set screenreflow 10][end line]'xy'[%r = %Line]"|%r"[set screenreflow off])",
                  L"aaaa bbbbxy|2"}});
    check_edits({{L"一二三四五六七八九", L"[set screenreflow 8][line 2]'甲乙'[undo][set screenreflow off]",
                  L"一二三四五六七八九"}});
}

TEST_F(SoftWrap, SplittingARowSplitsTheLineThatItIsPartOf) {
    gTypingMode = TypingMode::Insert;
    check_edits({
        {L"一二三四五六七八九十\nz", LR"([set screenreflow 8][line 2][split]'|'[set screenreflow off])",
         L"一二三四\n|五六七八九十\nz"},
        {L"一二三四五六七八九十", LR"([set screenreflow 8][line 3][right][split]'|'[set screenreflow off])",
         L"一二三四五六七八九\n|十"},
        {L"一二三四五六七八九十", L"[set screenreflow 8][line 2][split][undo][set screenreflow off]",
         L"一二三四五六七八九十"},
    });
    set_text(L"一二三四五六七八九十");
    run(concat(L"[set screenreflow 8][line 2][split][save ", path(L"split.txt"), L"]"));
    EXPECT_EQ(std::ranges::count(read_file(L"split.txt"), '\n'), 2);
}

TEST_F(SoftWrap, RowsStayOneLineInMemoryAndOnDisk) {
    const std::wstring line = L"這一行很長，" + std::wstring(30, L'字') + L" and some English words at its end";
    set_text(line);
    run(concat(L"[set screenreflow 20][save ", path(L"wrapped.txt"), L"]"));
    EXPECT_GT(gCurrentDocument->totalLines, 4);
    gTypingMode = TypingMode::Insert;
    run(L"[line 2]'加'");
    EXPECT_EQ(run(concat(L"[save ", path(L"wrapped.txt"), L"][save ", path(L"wrapped.txt"), L"]")), L"");
    const std::wstring edited = text_of(*gCurrentDocument);
    EXPECT_EQ(read_file(L"wrapped.txt").find("\r\n"), read_file(L"wrapped.txt").size() - 2);
    run(L"[set screenreflow off]");
    EXPECT_EQ(gCurrentDocument->totalLines, 1);
    EXPECT_EQ(non_blanks(text()), non_blanks(edited));
    EXPECT_NE(text().find(L"加"), std::wstring::npos);
    EXPECT_FALSE(can_undo()) << "switching renumbers the lines that the history names";
}

TEST_F(SoftWrap, RowsFollowThePanesWidth) {
    set_text(std::wstring(150, L'字'));
    run(L"[set screenreflow on]");
    const LineNo rows = gCurrentDocument->totalLines;
    EXPECT_GT(rows, 1);
    run(L"[set display 40 25]");
    EXPECT_GT(gCurrentDocument->totalLines, rows);
    run(L"[set screenreflow off]");
    EXPECT_EQ(printable(text()), printable(std::wstring(150, L'字')));
}

// An edit at a row's end leaves the cursor there, not at the start of the next row, where Backspace cannot reach.
TEST_F(SoftWrap, TheCursorStaysAtTheEndOfTheRowThatItEdits) {
    gTypingMode = TypingMode::Insert;
    const struct {
        std::wstring_view keys;
        std::wstring_view after;
    } cases[] = {
        {L"backspace backspace backspace", L"aaaa b| cccc"},
        {L"backspace", L"aaaa bbb| cccc"},
        // At the start of the second row there is no break to delete: the first row's last character goes.
        {L"down home backspace", L"aaaa bbb| cccc"},
    };
    for (const auto& [keys, after] : cases) {
        SCOPED_TRACE(printable(keys));
        set_text(L"aaaa bbbb cccc");
        run(L"[set screenreflow 10][end line]");
        press(keys);
        run(LR"('|'[set screenreflow off])");
        EXPECT_EQ(printable(text()), printable(after));
    }
}

// Rewrapping the rows on the screen moves the text cursor, never the command line's.
TEST_F(SoftWrap, TheCommandLineTakesTypingInOrder) {
    set_text(L"aaaa bbbb cccc");
    run(L"[set screenreflow 10]");
    press(L"esc");
    type(L"e x");
    EXPECT_EQ(printable(value(L"%CmdLine")), printable(L"e x"));
    EXPECT_EQ(gCurrentDocument->cmdColumn, 3);
    press(L"esc");
    run(L"[set screenreflow off]");
}

using SoftWrapListing = Listing;

// A listing's entries are read back one line each: they keep their lines, however the view moves.
TEST_F(SoftWrapListing, LeavesTheLinesOfAListingWhole) {
    make({{L"a.txt", 1}, {L"b.txt", 1}});
    ASSERT_EQ(list(), L"");
    const std::wstring before = text();
    const ScopeExit unwrapped([] { run(L"[set screenreflow off]"); });
    for (const std::wstring_view macro : {L"[set screenreflow 10]", L"[down][down]", L"[scrollup]", L"[top]"}) {
        run(macro);
        EXPECT_EQ(printable(text()), printable(before)) << printable(macro);
    }
}

// Nor does typing reflow an entry, or widen the ideographic blanks that open a file's name.
TEST_F(SoftWrapListing, TypingReflowsNoEntry) {
    make({{L"\u3000a.txt", 1}});
    ASSERT_EQ(list(), L"");
    const std::wstring before = text();
    const ScopedValue autoReflow(gAutoReflow, true);
    gTypingMode = TypingMode::Insert;
    ASSERT_EQ(run(L"[set margins 1 10][bottom][end line]'x'[set margins off]"), L"");
    EXPECT_EQ(printable(text()), printable(before + L"x"));
}

TEST(SoftWrapRows, CarryAWordWholeAndCutWideTextAnywhere) {
    using Rows = std::vector<std::wstring>;
    EXPECT_EQ(wrap_rows(L"hello world", 9), (Rows{L"hello", L" world"}));
    EXPECT_EQ(wrap_rows(L"一二三四五", 6), (Rows{L"一二", L"三四", L"五"}));
    EXPECT_EQ(wrap_rows(L"abcdefgh", 8), (Rows{L"abcdefg", L"h"})) << "as wide as the pane";
    EXPECT_EQ(wrap_rows(L"abcdefg", 8), (Rows{L"abcdefg"}));
    EXPECT_EQ(wrap_rows(L"𠀀𠀁𠀂", 5), (Rows{L"𠀀𠀁", L"𠀂"}));
}

} // namespace
