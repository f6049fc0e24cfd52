#include "StdLib/text.h"
#include "edit/marks/mark.h"
#include "macro/builtins/outside_programs.h"
#include "output/print/print_dialog.h"
#include "output/print/print_ids.h"
#include "output/print/print_run.h"
#include "print_fixture.h"

namespace {

using PrintRun = PrintTest;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

TEST_F(PrintRun, ArgumentsFollowTheDialogAndTheSetting) {
    PrintSetting setting;
    setting.set(L"PageNo", L"ON");
    setting.set(L"PRECODE", L"X");
    const struct {
        PrintRequest request;
        std::wstring_view part;
    } cases[] = {
        {{.range = true, .firstPage = L"3", .lastPage = L"7", .startPage = L"5"}, L" /P3:7:5 "},
        {{.range = true, .firstPage = L"3", .startPage = L"5"}, L" /P3::5 "},
        {{.print = false, .startPage = L"1", .copies = L"2"}, L" /G1 /C2 "},
        {{.printer = L"Other Printer on LPT2:"}, L" /ZN='Other Printer' "},
        {{.printer = L"Test Printer on TEST:"}, L" /Del /X "}, // the default printer gets no /ZN
    };
    get_default_printer();
    for (const auto& [request, part] : cases)
        EXPECT_THAT(printable(print_arguments(request, setting, L"C:\\t\\a b.tmp", L"it's.txt")),
                    testing::HasSubstr(printable(part)));
    const std::wstring arguments = print_arguments({}, setting, L"C:\\t\\a b.tmp", L"it's.txt");
    EXPECT_TRUE(arguments.starts_with(L"\"C:\\t\\a b.tmp\" /P1 ")) << printable(arguments);
    EXPECT_THAT(printable(arguments), testing::HasSubstr(" /FN='its.txt' /Del"));
    EXPECT_TRUE(arguments.ends_with(L"\\corvel.ini'/NOCHECK")) << printable(arguments);
    setting.set(L"PRECODE", L"/Y");
    EXPECT_THAT(printable(print_arguments({}, setting, L"a", L"")), testing::HasSubstr(" /Y /I="));
}

TEST_F(PrintRun, PagesAndCopiesFromTheDialogReachThePrintProgram) {
    install_stand_in(L"corvel.exe");
    write_printer_ini("PaperCode=9\r\n");
    set_text(L"第一行\n第二行");
    const std::wstring file = path(L"letter.txt");
    gCurrentDocument->fileName = file;
    gCurrentDocument->modified = true;
    ASSERT_EQ(run(L"[printdialog]"), L"");
    ASSERT_TRUE(gPrintDialog);
    CheckRadioButton(gPrintDialog, IDC_PRINT_ALL, IDC_PRINT_MARK, IDC_PRINT_RANGE);
    SetDlgItemTextW(gPrintDialog, IDC_PRINT_FIRST_PAGE, L"3");
    SetDlgItemTextW(gPrintDialog, IDC_PRINT_LAST_PAGE, L"7");
    SetDlgItemTextW(gPrintDialog, IDC_PRINT_COPIES, L"2");
    SendMessageW(gPrintDialog, WM_COMMAND, IDC_PRINT_PRINT, 0);
    const std::string record = record_of(L"corvel.exe");
    EXPECT_THAT(record, testing::HasSubstr(" /P3:7 /C2 /FN='"));
    EXPECT_EQ(recorded_input(record),
              std::string(kUtf8Mark) + "~{??9};~{SOURCE;NULL};~{!Format;WORD}\r\n第一行\r\n第二行\r\n");
    EXPECT_FALSE(IsWindowVisible(gPrintDialog));
    EXPECT_EQ(text(), L"第一行\n第二行") << "the user's document is left as it was";
    EXPECT_EQ(gCurrentDocument->fileName, file);
    EXPECT_TRUE(gCurrentDocument->modified);
    EXPECT_FALSE(path_exists(file));
    EXPECT_EQ(temp_file_count(), 0u) << "the print program deleted its copy";
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

TEST_F(PrintRun, TheCopyKeepsTheLineEndsOfTheText) {
    install_stand_in(L"corvel.exe");
    write_printer_ini("PaperCode=9\r\n");
    set_text(L"甲\n乙");
    for (const auto& [lineEnd, bytes] : {std::pair{LineEnd::Lf, "\n"}, std::pair{LineEnd::Cr, "\r"}}) {
        gCurrentDocument->lineEnd = lineEnd;
        DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());
        ASSERT_EQ(run(L"[print]"), L"");
        const std::string end(bytes);
        EXPECT_EQ(recorded_input(record_of(L"corvel.exe")),
                  std::string(kUtf8Mark) + "~{??9};~{SOURCE;NULL};~{!Format;WORD}" + end + "甲" + end + "乙" + end);
    }
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

TEST_F(PrintRun, PreviewOfTheMarkSendsOnlyTheMark) {
    install_stand_in(L"corvel.exe");
    write_printer_ini("PaperCode=9\r\n");
    set_text(L"甲\n乙\n丙\n丁");
    EXPECT_EQ(run(L"[previewmark]"), L"Mark/RequireAny");
    ASSERT_EQ(run(L"[down][mark line][down][mark line][previewmark]"), L"");
    const std::string record = record_of(L"corvel.exe");
    EXPECT_THAT(record, testing::HasSubstr(" /G1 /FN='' /Del"));
    EXPECT_EQ(recorded_input(record), std::string(kUtf8Mark) + "~{??9};~{SOURCE;NULL};~{!Format;WORD}\r\n乙\r\n丙\r\n");
    EXPECT_EQ(IsDlgButtonChecked(gPrintDialog, IDC_PRINT_ALL), BST_CHECKED);
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

HINSTANCE WINAPI fail_to_start(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    SetLastError(ERROR_ACCESS_DENIED);
    return reinterpret_cast<HINSTANCE>(5);
}

TEST_F(PrintRun, AFailureLeavesNoCopyAndTellsWhy) {
    write_printer_ini("");
    set_text(L"甲");
    expect_box();
    ASSERT_EQ(run(L"[print]"), L"");
    EXPECT_THAT(printable(boxes().back()), testing::HasSubstr("corvel.exe")) << "which program is missing, and where";

    install_stand_in(L"corvel.exe");
    const ScopedValue<decltype(gShellExecuteCall)> failing(gShellExecuteCall, fail_to_start);
    expect_box();
    ASSERT_EQ(run(L"[print]"), L"");
    EXPECT_EQ(temp_file_count(), 0u);
    EXPECT_EQ(text(), L"甲");
    if (gPrintDialog)
        SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

std::optional<DefaultPrinterInfo> no_printer() {
    return std::nullopt;
}

TEST_F(PrintRun, WithoutAPrinterEveryPrintCommandStopsAtOnce) {
    const ScopedValue<PrinterAccess> none(gPrinterAccess,
                                          {no_printer, test_printers, test_document_paper, test_papers});
    for (std::wstring_view command : {L"[print]", L"[printdialog]", L"[printersetup]", L"[previewmark]"}) {
        expect_box();
        EXPECT_EQ(run(command), L"");
        forget_default_printer();
    }
    EXPECT_EQ(boxes().back(), get_message_text(L"Print/NoDefaultPrinter"));
    EXPECT_FALSE(gPrintDialog);
}

// A printer set up while the program runs is found by the next print command.
TEST_F(PrintRun, APrinterMissingAtFirstIsLookedForAgain) {
    {
        const ScopedValue<PrinterAccess> none(gPrinterAccess,
                                              {no_printer, test_printers, test_document_paper, test_papers});
        expect_box();
        EXPECT_EQ(run(L"[printdialog]"), L"");
        EXPECT_FALSE(gPrintDialog);
    }
    EXPECT_EQ(run(L"[printdialog]"), L"");
    EXPECT_TRUE(gPrintDialog);
    EXPECT_EQ(gDefaultPrinter, L"Test Printer on TEST:");
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

} // namespace
