#include "docstore/model/lines.h"
#include "edit/marks/mark.h"
#include "output/print/header_reading.h"
#include "output/print/print_header.h"
#include "output/print/print_settings.h"
#include "print_fixture.h"

namespace {

PrintSetting setting_of(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> keys) {
    PrintSetting setting;
    for (const auto& [key, value] : keys)
        setting.set(key, value);
    return setting;
}

using PrintHeader = PrintTest;

TEST_F(PrintHeader, CodesComeInTheirOrderFromTheSetting) {
    const std::wstring bottomLeft = get_message_text(L"Print/PagePosition5");
    const std::wstring secondStyle = get_message_text(L"Print/PageType1");
    const struct {
        PrintSetting setting;
        std::wstring header;
    } cases[] = {
        {setting_of({}), L"~{\?\?-9999};~{SOURCE;NULL};~{!Format;WORD}"},
        {setting_of({{L"PaperCode", L"256"},
                     {L"PaperName", L"x"},
                     {L"PaperW", L"21"},
                     {L"PaperH", L"29.7"},
                     {L"Ratio", L"100% 180DPI"},
                     {L"Orient", L"HH"}}),
         L"~{??256;11692;8267};~P180;~J7V;~{SOURCE;NULL};~{!Format;WORD}"},
        {setting_of({{L"PaperCode", L"9"},
                     {L"PageNo", L"ON"},
                     {L"PageNoPosition", bottomLeft},
                     {L"PageNoType", secondStyle},
                     {L"PageNoSize", L"T12"},
                     {L"PageNoFont", L"標楷體"},
                     {L"PageNoPrefix", L"第"},
                     {L"PageNoPostfix", L"頁"},
                     {L"MarginBottom", L"2"},
                     {L"FontSize", L"T24 (10 points)"},
                     {L"Format", L"dos"}}),
         L"~{??9};~{DT;~[JL];~T12;~[CF;標楷體];第~[FPAGE1];頁};~[MD;787];~T24;~{SOURCE;NULL};~{!Format;DOS}"},
        // 66LINE leaves out the line spacing; a page number in no known place gives no title of its own.
        {setting_of({{L"PageNo", L"ON"},
                     {L"PageNoPosition", L"nowhere"},
                     {L"66LINE", L"ON"},
                     {L"FontLineSpace", L"6"},
                     {L"FontCharSpace", L"12"},
                     {L"xScale", L"90"},
                     {L"yScale", L"100"},
                     {L"Source", L"Tray 1"}}),
         L"~{\?\?-9999};~X12;~{SOURCE;Tray 1};~{R;90;100};~{!Format;WORD}"},
        {setting_of({{L"AutoTitle", L"標楷體"}, {L"Format", L"USER"}}),
         L"~{\?\?-9999};~{SOURCE;NULL};~{!AutoTitle;標楷體};~{!Format;USER}"},
        {setting_of({{L"AutoTitle", L"OFF"}, {L"Ratio", L"0%"}}), L"~{\?\?-9999};~{SOURCE;NULL};~{!Format;WORD}"},
    };
    for (const auto& [setting, header] : cases)
        EXPECT_EQ(printable(print_header_codes(setting, {})), printable(header));
}

TEST_F(PrintHeader, ReadsBackWhatWasWritten) {
    const std::wstring bottomLeft = get_message_text(L"Print/PagePosition5");
    const PrintSetting setting = setting_of({{L"PaperCode", L"256"},
                                             {L"PaperName", L"x"},
                                             {L"PaperW", L"21"},
                                             {L"PaperH", L"29.7"},
                                             {L"Orient", L"HV"},
                                             {L"PageNo", L"ON"},
                                             {L"PageNoPosition", bottomLeft},
                                             {L"PageNoType", get_message_text(L"Print/PageType2")},
                                             {L"PageNoFont", L"標楷體"},
                                             {L"PageNoPrefix", L"-"},
                                             {L"MarginTop", L"1.27"},
                                             {L"FontName", L"細明體"},
                                             {L"FontSize", L"T30 (12 points)"},
                                             {L"FontLineSpace", L"16"},
                                             {L"FontCharSpace", L"2"},
                                             {L"Source", L"Tray 1"},
                                             {L"Format", L"PROGRAM"}});
    const std::optional<HeaderReading> reading = read_print_header(print_header_codes(setting, {}));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->paper, HeaderReading::Paper::Custom);
    EXPECT_EQ(reading->paperHeight, L"29.70"); // not rounded to 30
    EXPECT_EQ(reading->paperWidth, L"21.00");
    EXPECT_EQ(reading->orient, L"HV");
    EXPECT_FALSE(reading->pageNumber) << "the PROGRAM format has no title group";
    EXPECT_EQ(reading->margins[0], L"1.27");
    EXPECT_EQ(reading->margins[1], L"");
    EXPECT_EQ(reading->bodyFont, L"細明體");
    EXPECT_EQ(reading->sizeCode, L"T30");
    EXPECT_EQ(reading->lineSpace, L"16");
    EXPECT_EQ(reading->charSpace, L"2");
    EXPECT_EQ(reading->source, L"Tray 1");
    EXPECT_EQ(reading->format, L"PROGRAM");

    const std::optional<HeaderReading> titled =
        read_print_header(L"~{??9};~{DT;~[JL];~T12;~[CF;標楷體];第~[FPAGE2];頁};~[MD;787];~{!Format;x}");
    ASSERT_TRUE(titled && titled->pageNumber);
    EXPECT_EQ(titled->paper, HeaderReading::Paper::System);
    EXPECT_EQ(titled->pageNumber->position, 5);
    EXPECT_EQ(titled->pageNumber->size, L"T12");
    EXPECT_EQ(titled->pageNumber->font, L"標楷體");
    EXPECT_EQ(titled->pageNumber->prefix, L"第");
    EXPECT_EQ(titled->pageNumber->type, 2);
    EXPECT_EQ(titled->pageNumber->postfix, L"頁");
    EXPECT_EQ(titled->margins[1], L"2.00");
    EXPECT_EQ(titled->format, L"WORD");

    const std::optional<HeaderReading> framed = read_print_header(L"~{??9};~{UT;~[G;C:\\p\\outbox\\f1.bmp;300];};~T24");
    ASSERT_TRUE(framed);
    EXPECT_FALSE(framed->pageNumber) << "a title of a picture alone has no page number";
    EXPECT_EQ(framed->picture, L"C:\\p\\outbox\\f1.bmp");
    EXPECT_EQ(framed->format, L"USER");
    EXPECT_FALSE(read_print_header(L"~[MT;100]"));
}

TEST_F(PrintHeader, InsertPrintCodeEditsTheDocumentAsAnyEditWould) {
    write_printer_ini("PaperCode=9\r\nFormat=DOS\r\n");
    set_text(L"甲\n乙\n丙");
    ASSERT_EQ(run(L"[down][down][mark line][InsertPrintCode]"), L"");
    EXPECT_EQ(text(), L"~{??9};~{SOURCE;NULL};~{!Format;DOS}\n甲\n乙\n丙");
    EXPECT_EQ(value(L"%Line"), L"3") << "the cursor keeps its line number";
    EXPECT_EQ(gCurrentMark->firstLineNo, 3) << "the mark moves with its line";
    EXPECT_TRUE(gCurrentDocument->modified);

    write_printer_ini("PaperCode=1\r\n");
    ASSERT_EQ(run(L"[InsertPrintCode]"), L"");
    EXPECT_EQ(text(), L"~{??1};~{SOURCE;NULL};~{!Format;WORD}\n甲\n乙\n丙") << "a header is replaced";
    ASSERT_EQ(run(L"[undo][undo]"), L"");
    EXPECT_EQ(text(), L"甲\n乙\n丙");

    gCurrentDocument->readOnly = true;
    EXPECT_EQ(run(L"[InsertPrintCode]"), L"Process/ReadOnly");
    gCurrentDocument->readOnly = false;
    EXPECT_EQ(text(), L"甲\n乙\n丙");
}

TEST_F(PrintHeader, CopiesForPrintingGetLineNumbersOrATitle) {
    Document numbered;
    for (int n = 1; n <= 120; ++n)
        append_line(numbered, n == 7 ? L"x~y" : L"line");
    PrintSetting program = setting_of({{L"Format", L"PROGRAM"}});
    std::wstring header = L"~{!Format;PROGRAM};";
    add_line_numbers(numbered, header, L"VV");
    EXPECT_EQ(line_text(numbered, 0), L"001:  line");
    EXPECT_EQ(line_text(numbered, 119), L"120:  line");
    EXPECT_TRUE(header.ends_with(L"~~`;")) << "a \"~\" in the text switches the introducer";

    Document titled;
    for (std::wstring_view line : {L"~{??9}", L"", L"  Title  ", L" more ", L"", L"body"})
        append_line(titled, line);
    convert_title_lines(titled, L"標楷體", L"細明體", L"T24");
    EXPECT_EQ(line_text(titled, 2), L"~[JM][CF;標楷體]T48;Title");
    EXPECT_EQ(line_text(titled, 3), L"more");
    EXPECT_EQ(line_text(titled, 4), L"~[JL][CF;細明體]T24;");
    EXPECT_EQ(line_text(titled, 5), L"body");
}

} // namespace
