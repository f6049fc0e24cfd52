#include "edit/clipboard/html_clipboard.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "docstore/settings/folders.h"
#include "macro/variables/results.h"
#include "support/console_run.h"
#include "support/editor_test.h"

#include <filesystem>

namespace {

using HtmlClipboard = EditorTest;

constexpr std::string_view kHeader = "Version:0.9\r\n"
                                     "StartHTML:00000000\r\n"
                                     "EndHTML:00000000\r\n"
                                     "StartFragment:00000000\r\n"
                                     "EndFragment:00000000\r\n";

std::string page(std::string_view body) {
    return std::string(kHeader) + "<html><body><!--StartFragment-->" + std::string(body) +
           "<!--EndFragment--></body></html>";
}

// The stand-in converter, where the editor looks for the real one, for the length of a test.
class ConverterInPlace {
public:
    ConverterInPlace() {
        std::filesystem::create_directories(folder_of(html_converter_path()));
        CopyFileW(beside_test_program(L"wispstrip.exe").c_str(), html_converter_path().c_str(), FALSE);
    }
    ~ConverterInPlace() {
        DeleteFileW(html_converter_path().c_str());
        RemoveDirectoryW(std::wstring(folder_of(html_converter_path())).c_str());
    }
    ConverterInPlace(const ConverterInPlace&) = delete;
    ConverterInPlace& operator=(const ConverterInPlace&) = delete;
};

TEST_F(HtmlClipboard, TheHeaderGetsEachOffsetThatItsMarkerGives) {
    const std::string data = page("x");
    const std::string filled = with_html_offsets(data);
    EXPECT_EQ(filled.size(), data.size());
    EXPECT_TRUE(filled.starts_with("Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000162\r\n"
                                   "StartFragment:00000109\r\nEndFragment:00000130\r\n"))
        << filled;
    EXPECT_EQ(filled.substr(97, 6), "<html>");
    EXPECT_EQ(filled.substr(130, 11), "<!--EndFrag");

    // No fragment markers, and a last field with no room for its number: those stay as they were.
    const std::string bare = "StartHTML:00000000\r\nStartFragment:00000000\r\n<html></html>EndHTML:0000";
    EXPECT_EQ(with_html_offsets(bare), "StartHTML:00000044\r\nStartFragment:00000000\r\n<html></html>EndHTML:0000");
}

TEST_F(HtmlClipboard, ThePageIsTakenFromItsTagThroughItsEnd) {
    EXPECT_EQ(page_of_clipboard_html("x<HTML>a</HTML>y"), "<HTML>a</HTML>");
    EXPECT_EQ(page_of_clipboard_html("x<html lang=zh>a"), "<html lang=zh>a");
    EXPECT_FALSE(page_of_clipboard_html("<body>a</body>"));
}

TEST_F(HtmlClipboard, APastedTableArrivesAsAFilledFormBelowTheCursorLine) {
    const ConverterInPlace converter;
    write_file(L"page.html", page("<div>前言 &amp;</div><table><tr><td>甲</td><td>很長的乙格文字</td></tr></table>"));
    set_text(L"第一行\n最後");
    EXPECT_EQ(run(L"[copyhtml2clip page.html][paste_html clipboard]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_EQ(printable(text()), printable(L"第一行\n"
                                           L"前言 &amp;\n"
                                           L"\n"
                                           L"┌────┬────┐\n"
                                           L"│甲      │很長的乙│\n"
                                           L"│        │格文字  │\n"
                                           L"└────┴────┘\n"
                                           L"\n"
                                           L"\n"
                                           L"最後"));
    run(L"[undo]");
    EXPECT_EQ(printable(text()), printable(L"第一行\n最後"));
}

TEST_F(HtmlClipboard, AProfileBesideTheConverterTidiesThePastedText) {
    const ConverterInPlace converter;
    const std::wstring profile = join_path(folder_of(html_converter_path()), L"ReflowAll.pro");
    write_file(profile, "def ReflowFullTxt=[top][end line]\"，整理過\"\r\n");
    const ScopeExit removeProfile([&] { DeleteFileW(profile.c_str()); });
    write_file(L"page.html", page("<div>前言</div>"));
    set_text(L"第一行\n最後");
    EXPECT_EQ(run(L"[copyhtml2clip page.html][paste_html clipboard]"), L"");
    EXPECT_EQ(printable(std::wstring(line_text(*gCurrentDocument, 1))), printable(L"前言，整理過"));
    EXPECT_EQ(printable(std::wstring(line_text(*gCurrentDocument, 0))), printable(L"第一行"));
}

TEST_F(HtmlClipboard, WhatCannotBePastedLeavesTheDocumentAloneAndSetsError) {
    const ConverterInPlace converter;
    write_file(L"no-output.html", page("<!--no output-->"));
    write_file(L"not-html.html", "just text");
    const struct {
        std::wstring_view macro;
        std::wstring_view error;
        std::wstring_view errorValue;
        bool box;
    } cases[] = {
        {L"[copyhtml2clip no-output.html][paste_html clipboard]", L"", L"1", true},
        {L"[copyhtml2clip not-html.html][paste_html clipboard]", L"PasteFromHtml/NotHTML", L"1", false},
        {L"[copyhtml2clip missing.html]", L"PasteFromHtml/filenotfound", L"0", false},
    };
    for (const auto& [macro, error, errorValue, box] : cases) {
        SCOPED_TRACE(printable(macro));
        set_text(L"原文");
        gError = 0;
        if (box)
            expect_box();
        EXPECT_EQ(run(macro), error);
        EXPECT_EQ(value(L"%Error"), errorValue);
        EXPECT_EQ(text(), L"原文");
        EXPECT_FALSE(gCurrentDocument->modified);
    }
}

TEST_F(HtmlClipboard, AClipboardWithoutHtmlIsNoError) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    set_text(L"原文");
    EXPECT_EQ(run(L"[paste_html clipboard]"), L"");
    EXPECT_EQ(gInfoKey, L"PasteFromHtml/HTMLCliboardNotAvailable");
    EXPECT_EQ(value(L"%Error"), L"1");
}

TEST_F(HtmlClipboard, WithoutTheConverterThePasteSaysSo) {
    write_file(L"page.html", page("<div>甲</div>"));
    set_text(L"原文");
    expect_box();
    EXPECT_EQ(run(L"[copyhtml2clip page.html][paste_html clipboard]"), L"");
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), get_message_text(L"PasteFromHtml/Html2txtErr"));
    EXPECT_EQ(value(L"%Error"), L"1");
    EXPECT_EQ(text(), L"原文");
}

} // namespace
