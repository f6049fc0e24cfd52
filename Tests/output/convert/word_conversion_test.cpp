#include "StdLib/text.h"
#include "macro/builtins/outside_programs.h"
#include "output/convert/merge_paragraphs.h"
#include "output/convert/word_ids.h"
#include "output/print/print_fixture.h"

namespace {

using WordConversion = PrintTest;

ParagraphRules rules() {
    return {L"。」！」？」", L"，」", 63, nullptr};
}

std::string big5(std::wstring_view text) {
    const int size =
        WideCharToMultiByte(950, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(950, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

TEST_F(WordConversion, ParagraphsAreRebuiltIntoOneLineEach) {
    const struct {
        std::vector<std::wstring> lines;
        std::wstring merged;
    } cases[] = {
        {{L"他說：「今天天氣很好，我們去公園", L"散步吧。」", L"", L"她說：「好啊，我們現在就出發，不要",
          L"再等了。」"},
         L"~[PL;1];~[PI;1];他說：「今天天氣很好，我們去公園散步吧。」\n\n"
         L"~[PL;1];~[PI;1];她說：「好啊，我們現在就出發，不要再等了。」\n"},
        // Two short lines that both end a paragraph, equally indented: the second gets its own indent code.
        {{L"這是很長很長很長的一行文字，用來定出最長的長度而已", L"  第一句。」", L"  第二句。」"},
         L"這是很長很長很長的一行文字，用來定出最長的長度而已第一句。」\n~[PL;127];~[PI;1];第二句。」\n"},
        {{L"┌──┐", L"│表│"}, L"\n┌──┐\n│表│\n"},
    };
    for (const auto& [lines, merged] : cases)
        EXPECT_EQ(printable(merge_paragraphs(lines, rules())), printable(merged));
    EXPECT_EQ(strip_print_codes(L"~{??9};~[MT;1000];~T24;正文~L6;"), L"正文");
}

TEST_F(WordConversion, SmartParagraphsReachTheConverterInBig5) {
    install_stand_in(L"dovemill.exe");
    set_text(L"他說：「今天天氣很好，我們去公園\n散步吧。」");
    gCurrentDocument->fileName = path(L"story.txt");
    const std::wstring target = path(L"story's.doc");
    expect_dialog([&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_WORD_CONVERT_CODES))) << "no print codes to offer";
        EXPECT_EQ(window_text(GetDlgItem(dialog, IDC_WORD_TARGET)), path(L"story.doc"));
        CheckRadioButton(dialog, IDC_WORD_SMART, IDC_WORD_LINE_PER_PARAGRAPH, IDC_WORD_SMART);
        CheckDlgButton(dialog, IDC_WORD_OPEN_AFTER, BST_UNCHECKED);
        SetDlgItemTextW(dialog, IDC_WORD_TARGET, target.c_str());
        click(dialog, IDOK);
    });
    ASSERT_EQ(run(L"[worddialog]"), L"");
    const std::string record = record_of(L"dovemill.exe");
    const std::string expected =
        big5(L"~{?2};~J6;~[MT;0];~[MD;0];~[ML;0];~[MR;0];~[PL;1];~[PI;1];他說：「今天天氣很好，我們去公園散步吧。」\n");
    EXPECT_THAT(record, testing::HasSubstr("\nfile " + std::to_string(expected.size()) + "\n" + expected));
    EXPECT_EQ(read_file(target), "written by the stand-in\n") << "a \"'\" in the name is written through another";
    EXPECT_EQ(text(), L"他說：「今天天氣很好，我們去公園\n散步吧。」");
    EXPECT_EQ(temp_file_count(), 0u);
}

// The default margins go in front only when the text has none of its own, written in either case.
TEST_F(WordConversion, TheTextsOwnMarginsKeepTheDefaultsOut) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"甲~[MT;500];", L"甲~[MT;500];\r\n"},
        {L"甲~[mt;500];", L"甲~[mt;500];\r\n"},
        {L"~[Mr;300];甲", L"~[Mr;300];甲\r\n"},
        {L"甲~[MX;500];", L"~{?2};~J6;~[MT;0];~[MD;0];~[ML;0];~[MR;0];甲~[MX;500];\r\n"},
    };
    for (const auto& [text, converted] : cases) {
        install_stand_in(L"dovemill.exe");
        set_text(text);
        gCurrentDocument->fileName = path(L"margins.txt");
        expect_dialog([&](HWND dialog) {
            CheckRadioButton(dialog, IDC_WORD_CONVERT_CODES, IDC_WORD_TEXT_ONLY, IDC_WORD_CONVERT_CODES);
            CheckRadioButton(dialog, IDC_WORD_SMART, IDC_WORD_LINE_PER_PARAGRAPH, IDC_WORD_LINE_PER_PARAGRAPH);
            CheckRadioButton(dialog, IDC_WORD_WORD_LAYOUT, IDC_WORD_DOS_LAYOUT, IDC_WORD_DOS_LAYOUT);
            CheckDlgButton(dialog, IDC_WORD_OPEN_AFTER, BST_UNCHECKED);
            click(dialog, IDOK);
        });
        ASSERT_EQ(run(L"[worddialog]"), L"") << printable(text);
        EXPECT_EQ(recorded_input(record_of(L"dovemill.exe")), big5(converted)) << printable(text);
    }
}

TEST_F(WordConversion, RefusesItsOwnFileAndReportsAMissingConverter) {
    set_text(L"甲");
    gCurrentDocument->fileName = path(L"x.doc");
    expect_dialog([](HWND dialog) {
        click(dialog, IDOK); // the text's own name
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
        SetDlgItemTextW(dialog, IDC_WORD_TARGET, L"");
        click(dialog, IDOK);
        SetDlgItemTextW(dialog, IDC_WORD_TARGET, L"y.doc");
        click(dialog, IDOK);
    });
    expect_box();
    expect_box();
    expect_box();
    ASSERT_EQ(run(L"[worddialog]"), L"");
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[0], get_message_text(L"Word/SameFile"));
    EXPECT_EQ(boxes()[1], get_message_text(L"Word/NoFileName"));
    EXPECT_THAT(printable(boxes()[2]), testing::HasSubstr("dovemill.exe"));
}

} // namespace
