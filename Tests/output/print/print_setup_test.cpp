#include "output/print/print_dialog.h"
#include "output/print/print_ids.h"
#include "output/print/print_settings.h"
#include "print_fixture.h"

namespace {

using PrintSetup = PrintTest;

int chosen_index(HWND dialog, int control) {
    return static_cast<int>(SendDlgItemMessageW(dialog, control, CB_GETCURSEL, 0, 0));
}

TEST_F(PrintSetup, APageNumberChosenGoesIntoTheHeaderAndComesBack) {
    write_printer_ini("PaperCode=9\r\nMarginLeft=0\r\n");
    set_text(L"正文");
    expect_dialog([](HWND dialog) {
        click(dialog, IDC_SETUP_PAGE_NUMBER);
        SendDlgItemMessageW(dialog, IDC_SETUP_PAGE_POSITION, CB_SETCURSEL, 5, 0); // bottom left
        SetDlgItemTextW(dialog, IDC_SETUP_PAGE_PREFIX, L"第");
        click(dialog, IDC_SETUP_PAPER_CHECK); // offered: the test printer takes fanfold paper
        click(dialog, IDOK);
    });
    ASSERT_EQ(run(L"[printersetup]"), L"");
    const PrintSetting stored = current_print_setting();
    EXPECT_EQ(stored.get(L"PageNo"), L"ON");
    EXPECT_EQ(stored.get(L"PageNoPosition"), get_message_text(L"Print/PagePosition5"));
    EXPECT_EQ(stored.get(L"MarginBottom"), L"2") << "room for the number";
    EXPECT_EQ(stored.get(L"MarginLeft"), L"2");
    EXPECT_EQ(stored.get(L"MarginTop"), L"0");
    EXPECT_EQ(stored.get(L"PaperCode"), L"256");
    EXPECT_EQ(stored.get(L"Printer"), L"Test Printer on TEST:");
    EXPECT_FALSE(IsWindowVisible(gPrintDialog));

    ASSERT_EQ(run(L"[InsertPrintCode]"), L"");
    EXPECT_THAT(printable(text()), testing::StartsWith("~{\?\?256;3346;6898};~J6H;~{DT;~[JL];~T16;"));

    // Another setting in the dialog, then the header read back over it.
    write_printer_ini("PaperCode=1\r\n");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SETUP_PAGE_NUMBER), BST_UNCHECKED);
        click(dialog, IDC_SETUP_READ_HEADER);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SETUP_PAGE_NUMBER), BST_CHECKED);
        EXPECT_EQ(chosen_index(dialog, IDC_SETUP_PAGE_POSITION), 5);
        EXPECT_EQ(control_text(dialog, IDC_SETUP_PAGE_PREFIX), L"第");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SETUP_PAPER_CHECK), BST_CHECKED);
        EXPECT_EQ(control_text(dialog, IDC_SETUP_MARGIN_BOTTOM), L"2.00");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_MARGIN_LEFT), L"2.00");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_MARGIN_TOP), L"0.00");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SETUP_FORMAT_WORD), BST_CHECKED);
        click(dialog, IDCANCEL);
    });
    ASSERT_EQ(run(L"[printersetup]"), L"");
    EXPECT_EQ(current_print_setting().get(L"PaperCode"), L"1") << "cancel stores nothing";
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

// Values that the lists do not offer, as a bin of another printer or a frame from elsewhere, show and are kept.
TEST_F(PrintSetup, StoredValuesOutsideTheListsShowAndStay) {
    write_printer_ini("PaperCode=9\r\nSource=Tray 9\r\nOutbox=Frame of mine\r\nPageNo=ON\r\n"
                      "PageNoPosition=\"Somewhere\"\r\nPageNoType=\"Some style\"\r\n");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(control_text(dialog, IDC_SETUP_BINS), L"Tray 9");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_OUTBOX), L"Frame of mine");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_PAGE_POSITION), L"Somewhere");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_PAGE_TYPE), L"Some style");
        click(dialog, IDOK);
    });
    ASSERT_EQ(run(L"[printersetup]"), L"");
    const PrintSetting stored = current_print_setting();
    EXPECT_EQ(stored.get(L"Source"), L"Tray 9");
    EXPECT_EQ(stored.get(L"Outbox"), L"Frame of mine");
    EXPECT_EQ(stored.get(L"PageNoPosition"), L"Somewhere");
    EXPECT_EQ(stored.get(L"PageNoType"), L"Some style");
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

TEST_F(PrintSetup, PresetsFillTheirValuesAndKeepTheRest) {
    write_printer_ini("PaperCode=9\r\nFontSizeAdd=3\r\nPaperName=x\r\n");
    expect_dialog([](HWND dialog) {
        click(dialog, IDC_SETUP_FORMAT_DOS);
        EXPECT_EQ(control_text(dialog, IDC_SETUP_SIZE_ADD), L"3");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_CHAR_SPACE), L"12");
        click(dialog, IDC_SETUP_FORMAT_WORD);
        EXPECT_EQ(control_text(dialog, IDC_SETUP_MARGIN_LEFT), L"2.03");
        EXPECT_EQ(control_text(dialog, IDC_SETUP_SIZE_ADD), L"0");
        click(dialog, IDC_SETUP_PAPER_CUSTOM);
        SetDlgItemTextW(dialog, IDC_SETUP_WIDTH, L"0.5");
        SetDlgItemTextW(dialog, IDC_SETUP_HEIGHT, L"29.7");
        click(dialog, IDOK);
    });
    ASSERT_EQ(run(L"[printersetup]"), L"");
    const PrintSetting stored = current_print_setting();
    EXPECT_EQ(stored.get(L"Format"), L"WORD");
    EXPECT_EQ(stored.get(L"FontSize"), L"T30 (12 points)");
    EXPECT_EQ(stored.get(L"PaperName"), get_message_text(L"Print/PaperDefine"));
    EXPECT_EQ(stored.get(L"PaperW"), L"NULL") << "no whole centimetre";
    EXPECT_EQ(stored.get(L"PaperH"), L"29.7");
    SendMessageW(gPrintDialog, WM_CLOSE, 0, 0);
}

} // namespace
