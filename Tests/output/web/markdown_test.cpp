#include "StdLib/file.h"
#include "StdLib/scope.h"
#include "docstore/encoding/code_pages.h"
#include "output/web/markdown_render.h"
#include "support/editor_test.h"

namespace {

constexpr std::string_view kExportHead =
    "<html><head><meta http-equiv='Content-Type' content='text/html; charset=utf-8'></head>";

TEST(MarkdownRender, CountsTheBlocksAboveALine) {
    const std::vector<std::string> lines = {"第一段", "", "第二段", "還是第二段", "", "- 項目", "- 項目", "", "> 引文"};
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 4}, {7, 5}, {9, 7}, {100, 7},
    };
    for (const auto& [lineCount, blocks] : cases)
        EXPECT_EQ(count_blocks_before_line(lineCount, lines), blocks) << lineCount;
}

TEST(MarkdownRender, CountsOnlyBlockElements) {
    const std::pair<std::string_view, int> cases[] = {
        {"", 0},
        {"<p>a <em>b</em></p>", 1},
        {"<ul><li>a</li><li>b</li></ul>", 3},
        {"<table><tr><td>1</td></tr></table><hr />", 2},
        {"<H1>upper case is not ours</H1><h2>x</h2>", 1},
        {"<!-- <p> --><pre><code>x</code></pre>", 1},
    };
    for (const auto& [html, blocks] : cases)
        EXPECT_EQ(count_html_blocks(html), blocks) << html;
}

TEST(MarkdownRender, PageScrollsOnLoadOnlyOnceAnIndexIsKnown) {
    const std::string first = preview_page("<p>a</p>\n", 0);
    EXPECT_EQ(first.find("window.onload"), std::string::npos);
    EXPECT_NE(first.find("function gotoline"), std::string::npos);
    EXPECT_TRUE(first.ends_with("</head><p>a</p>\n</html>"));
    EXPECT_NE(preview_page("", 3).find("<script>window.onload=function() {gotoline(3);};</script>"), std::string::npos);
    EXPECT_EQ(render_commonmark("<b>raw</b>\n").find("<b>"), std::string::npos) << "raw HTML is left out";
}

TEST(MarkdownRender, SourcesBecomeUtf8) {
    const std::string big5 = encode(L"# 中文標題\r\n\r\n內容是繁體字。\r\n", kCodePageBig5);
    const std::string utf8 = encode(L"# 中文標題\r\n\r\n內容是繁體字。\r\n", kCodePageUtf8);
    EXPECT_EQ(markdown_source_as_utf8(big5), utf8);
    EXPECT_EQ(markdown_source_as_utf8(utf8), utf8);
    EXPECT_EQ(markdown_source_as_utf8("\xEF\xBB\xBF" + utf8), utf8);
    EXPECT_EQ(markdown_source_as_utf8("\xFF\xFE" + encode(L"中文", kCodePageUtf16Le)), encode(L"中文", kCodePageUtf8));
}

using MarkdownExport = EditorTest;

TEST_F(MarkdownExport, ConvertsABig5FileToUtf8) {
    write_file(L"說明.md", encode(L"# 中文標題\r\n\r\n內容。\r\n", kCodePageBig5));
    EXPECT_EQ(run(L"[markdown.savetohtml 說明.md]"), L"");
    EXPECT_EQ(read_file(L"說明.html"),
              std::string(kExportHead) + encode(L"<h1>中文標題</h1>\n<p>內容。</p>\n</html>", kCodePageUtf8));
    write_file(L"empty.md", "");
    EXPECT_EQ(run(L"[markdown.savetohtml empty.md \"out put.htm\"]"), L"");
    EXPECT_EQ(read_file(L"out put.htm"), std::string(kExportHead) + "</html>");
}

// The current document goes as its text, saved or not, in whatever code page it has.
TEST_F(MarkdownExport, ExportsTheCurrentDocument) {
    write_file(L"筆記.md", "");
    ASSERT_EQ(run(L"[e 筆記.md]"), L"");
    set_text(L"*甲*");
    gCurrentDocument->codePage = kCodePageBig5;
    type(L"乙");
    EXPECT_EQ(run(L"[markdown.savetohtml]"), L"");
    EXPECT_EQ(read_file(L"筆記.html"),
              std::string(kExportHead) + encode(L"<p>乙<em>甲</em></p>\n</html>", kCodePageUtf8));
    EXPECT_EQ(run(L"[markdown.savetohtml 別處.html]"), L"");
    EXPECT_TRUE(path_exists(path(L"別處.html")));
}

TEST_F(MarkdownExport, RefusesWrongNamesAndReportsFailures) {
    write_file(L"a.md", "a");
    const struct {
        std::wstring macro;
        std::wstring error;
    } cases[] = {
        {L"[markdown.savetohtml]", L"Markdown/MustMD"},
        {L"[markdown.savetohtml a.txt]", L"Markdown/ErrorExt"},
        {L"[markdown.savetohtml .md]", L"Markdown/ErrorExt"},
        {L"[markdown.savetohtml a.md a.txt]", L"Markdown/ErrorExt2"},
        {L"[markdown.savetohtml a.txt a.html]", L"Markdown/ErrorExt2"},
        {L"[markdown.savetohtml a.md .html]", L"Markdown/ErrorExt2"},
        {L"[markdown.savetohtml missing.md]", L"Markdown/ErrorOpen1"},
    };
    for (const auto& [macro, error] : cases) {
        SCOPED_TRACE(printable(macro));
        EXPECT_EQ(run(macro), error);
    }
    EXPECT_FALSE(path_exists(path(L"a.html")));
    write_file(L"a.html", "old");
    const ScopedValue fullDisk(gFailingReplacementStage, ReplacementStage::Write);
    EXPECT_EQ(run(L"[markdown.savetohtml a.md]"), L"Markdown/ErrorOpen2");
    EXPECT_EQ(read_file(L"a.html"), "old");
}

} // namespace
