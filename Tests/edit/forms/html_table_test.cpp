#include "edit/forms/html_table.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "support/editor_test.h"

namespace {

using FormToHtml = EditorTest;

constexpr std::wstring_view kTableStart =
    L"<table border=1 style=\"font-family: 細明體; box-sizing: border-box; border-collapse: collapse; "
    L"border-spacing: 0px;\">\n"
    L"   <colgroup>\n"
    L"     <col style=\"width: 110px;\">\n"
    L"     <col style=\"width: 110px;\">\n"
    L"   </colgroup>\n";

std::wstring joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\n";
    return text;
}

TEST_F(FormToHtml, MergedCellsSpanTheirColumnsAndRowsAndTheTextIsEscaped) {
    const ScopedValue blocks(gCopyFormDiv, CellBlocks::Itemize);
    set_text(L"前\n"
             L"┌────┬────┐\n"
             L"│a<b     │c&d     │\n"
             L"├────┴────┤\n"
             L"│合併 x>           │\n"
             L"└─────────┘\n"
             L"後");
    run(L"[down][down]");
    EXPECT_EQ(run(L"[formtohtml]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(printable(text()), printable(concat(L"前\n", kTableStart,
                                                  L"  <tr>\n"
                                                  L"    <td style=\"width: 110px;\">\n"
                                                  L"<div>a&lt;b</div></td>\n"
                                                  L"    <td style=\"width: 110px;\">\n"
                                                  L"<div>c&amp;d</div></td>\n"
                                                  L"  </tr>\n"
                                                  L"  <tr>\n"
                                                  L"    <td colspan=2 style=\"width: 110px;\">\n"
                                                  L"<div>合併 x&gt;</div></td>\n"
                                                  L"  </tr>\n"
                                                  L"</table><br>\n"
                                                  L"\n"
                                                  L"後")));
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(printable(text()),
              printable(L"前\n┌────┬────┐\n│a<b     │c&d     │\n├────┴────┤\n│合併 x>           │\n└─────────┘\n後"));
}

TEST_F(FormToHtml, ACellOverTwoRowsGetsARowspanAndAnEmptyCellAnEmptyBlock) {
    set_text(L"┌────┬────┐\n"
             L"│甲      │乙      │\n"
             L"│        ├────┤\n"
             L"│        │        │\n"
             L"└────┴────┘");
    EXPECT_EQ(run(L"[formtohtml]"), L"");
    EXPECT_EQ(printable(text()), printable(concat(kTableStart, L"  <tr>\n"
                                                               L"    <td rowspan=2 style=\"width: 110px;\">\n"
                                                               L"<div>甲</div></td>\n"
                                                               L"    <td style=\"width: 110px;\">\n"
                                                               L"<div>乙</div></td>\n"
                                                               L"  </tr>\n"
                                                               L"  <tr>\n"
                                                               L"    <td style=\"width: 110px;\">\n"
                                                               L"<div><br></div></td>\n"
                                                               L"  </tr>\n"
                                                               L"</table><br>\n")));
}

// The table's lines go, and what stood beside it on them comes below the HTML, in its columns.
TEST_F(FormToHtml, TheTextBesideTheTableStaysBelowIt) {
    const std::wstring before = L"前\n左┌────┐右\n左│甲      │右\n  └────┘註\n後";
    set_text(before);
    run(L"[down][down]");
    EXPECT_EQ(run(L"[formtohtml]"), L"");
    const std::wstring after = text();
    EXPECT_TRUE(after.starts_with(L"前\n<table")) << printable(after);
    EXPECT_TRUE(after.ends_with(L"</table><br>\n\n左            右\n左            右\n              註\n後"))
        << printable(after);
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(printable(text()), printable(before));
}

TEST_F(FormToHtml, WithoutATableNothingChangesAndErrorSaysSo) {
    for (const std::wstring_view before : {L"只是文字", L"┌────┐\n│沒有底"}) {
        set_text(before);
        EXPECT_EQ(run(L"[formtohtml]"), L"");
        EXPECT_EQ(value(L"%Error"), L"1");
        EXPECT_EQ(printable(text()), printable(before));
    }
}

TEST_F(FormToHtml, EdgesThatDoNotPairUpAreABrokenTable) {
    // Three left edges but two right edges.
    const std::vector<FormField> fields = {
        {.top_line = 1, .bottom_line = 1, .left_column = 2, .right_column = 9},
        {.top_line = 1, .bottom_line = 1, .left_column = 12, .right_column = 19},
        {.top_line = 3, .bottom_line = 3, .left_column = 6, .right_column = 19},
    };
    EXPECT_FALSE(analyse_table_edges(fields));
    EXPECT_FALSE(form_to_html(fields, std::vector<CellLines>(3), CellBlocks::Itemize));
}

TEST_F(FormToHtml, TheLinesOfACellBecomeBlocksAsTheOptionSays) {
    const std::vector<FormField> one = {{.top_line = 1, .bottom_line = 3, .left_column = 2, .right_column = 21}};
    const std::vector<FormField> two = {one[0],
                                        {.top_line = 1, .bottom_line = 3, .left_column = 24, .right_column = 31}};
    const CellLines lines = {L"", L"一、甲 乙", L"a  b", L"", L"二、丙", L"", L""};
    constexpr std::wstring_view kEachLine = L"<div><br></div>\n"
                                            L"<div><span style='mso-spacerun:yes'>一、甲&nbsp;乙</span></div>\n"
                                            L"<div><span style='mso-spacerun:yes'>a&nbsp;&nbsp;b</span></div>\n"
                                            L"<div><br></div>\n"
                                            L"<div>二、丙</div></td>\n";
    const struct {
        CellBlocks blocks;
        const std::vector<FormField>& fields;
        std::wstring_view cell;
    } cases[] = {
        {CellBlocks::EachLine, two, kEachLine},
        // A single field is always written line by line.
        {CellBlocks::Itemize, one, kEachLine},
        // Text lines are joined as reflow joins them; a block that holds a run of blanks keeps them.
        {CellBlocks::Itemize, two,
         L"<div style=\"white-space: pre;\">一、甲 乙 a  b\n<div><br></div>\n</div><div>二、丙</div></td>\n"},
        {CellBlocks::OnePara, two, L"<div>\n一、甲 乙 a  b\n\n二、丙\n</div></td>\n"},
    };
    for (const auto& [blocks, fields, cell] : cases) {
        std::vector<CellLines> texts(fields.size(), lines);
        const auto html = form_to_html(fields, texts, blocks);
        ASSERT_TRUE(html);
        const std::wstring all = joined(*html);
        const std::size_t start = all.find(L"\n", all.find(L"<td")) + 1;
        EXPECT_EQ(printable(all.substr(start, cell.size())), printable(cell)) << int(blocks);
    }
}

TEST_F(FormToHtml, EachLineThatBeginsWithAHeaderBeginsABlockAndLatinWordsKeepTheirBlank) {
    const std::vector<FormField> two = {{.top_line = 1, .bottom_line = 3, .left_column = 2, .right_column = 21},
                                        {.top_line = 1, .bottom_line = 3, .left_column = 24, .right_column = 31}};
    const struct {
        CellLines lines;
        std::wstring_view cell;
    } cases[] = {
        {{L"1. apples", L"2. pears"}, L"<div>1. apples\n</div><div>2. pears</div></td>\n"},
        {{L"hello", L"world", L"中文", L"字"}, L"<div>hello world 中文字</div></td>\n"},
    };
    for (const auto& [lines, cell] : cases) {
        const auto html = form_to_html(two, std::vector<CellLines>(2, lines), CellBlocks::Itemize);
        ASSERT_TRUE(html);
        const std::wstring all = joined(*html);
        const std::size_t start = all.find(L"\n", all.find(L"<td")) + 1;
        EXPECT_EQ(printable(all.substr(start, cell.size())), printable(cell));
    }
}

TEST_F(FormToHtml, JointHtmlGathersTheTextAroundTablesIntoBlocks) {
    check_edits({
        {.before = L"<div>甲\n 乙\n\n丙</div>", .macro = L"[jointhtml]", .after = L"<div>甲乙<br>丙</div>"},
        {.before = L"<div>hello\nworld</div>", .macro = L"[jointhtml]", .after = L"<div>hello world</div>"},
        {.before = L"<div>甲</div>\nnext\nline\n<p>",
         .macro = L"[jointhtml]",
         .after = L"<div>甲</div>\n<div>next line</div>\n<p>"},
        {.before = L"<div>甲</div>\n乙\n丙\n<p>",
         .macro = L"[jointhtml]",
         .after = L"<div>甲</div>\n<div>乙丙</div>\n<p>"},
        {.before = L"x\n\n<table>\n\n</table>",
         .macro = L"[jointhtml]",
         .after = L"x\n<div><br></div>\n<table>\n\n</table>"},
        // A block or a table that never ends stops at the last line.
        {.before = L"<div>甲\n乙", .macro = L"[jointhtml]", .after = L"<div>甲乙"},
        {.before = L"<table>\n甲", .macro = L"[jointhtml]", .after = L"<table>\n甲"},
    });
}

} // namespace
