#include "output/print/print_dialog.h"
#include "output/print/print_ids.h"
#include "output/print/print_settings.h"
#include "print_fixture.h"

namespace {

using PrintSettings = PrintTest;

SYSTEMTIME at_noon() {
    return SYSTEMTIME{.wYear = 2026, .wMonth = 12, .wDay = 29, .wHour = 12};
}

TEST_F(PrintSettings, ListOperationsKeepNamesDistinct) {
    write_printer_ini("PaperCode=9\r\n[261229120000]\r\nName=Draft\r\n");
    read_current_print_section();
    EXPECT_EQ(gPrintSection, L"PNT1");
    const struct {
        std::function<SettingChange()> change;
        std::wstring_view errorKey;
    } cases[] = {
        {[] { return add_print_setting(L"draft", L"PNT1", at_noon()); }, L"Print/AddExist"},
        {[] { return rename_print_setting(L"PNT1", L"DRAFT"); }, L"Print/AddExist"},
        {[] { return rename_print_setting(L"261229120000", L"Draft"); }, L""}, // its own name
        {[] { return add_print_setting(L"  ", L"PNT1", at_noon()); }, L"Print/NameNeeded"},
        {[] { return rename_print_setting(L"PNT1", L""); }, L"Print/NameNeeded"},
        {[] { return delete_print_setting(L"PNT1"); }, L"Print/CannotDelete"},
    };
    for (const auto& [change, errorKey] : cases)
        EXPECT_EQ(change().errorKey, errorKey);

    // Two in the same second, and one whose time is taken already.
    const SettingChange first = add_print_setting(L"A", L"PNT1", at_noon());
    const SettingChange second = add_print_setting(L"B", L"PNT1", at_noon());
    ASSERT_EQ(first.errorKey, L"");
    ASSERT_EQ(second.errorKey, L"");
    EXPECT_EQ(first.section, L"261229120001");
    EXPECT_EQ(second.section, L"261229120002");
    EXPECT_EQ(read_print_setting(IniFile(gPrinterIni), second.section).get(L"PaperCode"), L"9") << "a copy";
    EXPECT_EQ(gPrintSection, second.section);
    ASSERT_EQ(delete_print_setting(first.section).errorKey, L"");
    std::vector<std::wstring> names;
    for (const PrintSettingEntry& entry : list_print_settings(IniFile(gPrinterIni)))
        names.push_back(entry.name);
    EXPECT_THAT(names, testing::ElementsAre(get_message_text(L"Print/SystemDefault"), L"Draft", L"B"));
}

TEST_F(PrintSettings, AllSectionsAreListedHoweverLongTheirNames) {
    std::string many = "[Setting]\r\nDefault=PNT1\r\n[PNT1]\r\n";
    for (int n = 0; n < 40; ++n)
        many += "[a-section-with-a-long-name-" + std::to_string(n) + "]\r\nName=n" + std::to_string(n) + "\r\n";
    write_file(user_path(L"Printer.ini"), many);
    read_current_print_section();
    EXPECT_EQ(list_print_settings(IniFile(gPrinterIni)).size(), 41u);
    select_setting_by_name(L"n39");
    EXPECT_EQ(gPrintSection, L"a-section-with-a-long-name-39");
    EXPECT_EQ(value(L"%PrintSetting"), L"a-section-with-a-long-name-39");
}

TEST_F(PrintSettings, NoFileMeansNoSetting) {
    read_current_print_section();
    EXPECT_EQ(gPrintSection, L"NULL");
    EXPECT_TRUE(list_print_settings(IniFile(gPrinterIni)).empty());
}

} // namespace

namespace {

// The next print uses the setting that the dialog shows: after a deletion the one that followed it, the last one when
// the deleted one was last.
TEST_F(PrintSettings, AfterADeletionTheFollowingSettingIsCurrent) {
    write_file(user_path(L"Printer.ini"),
               "[Setting]\r\nDefault=B\r\n[A]\r\nName=a\r\n[B]\r\nName=b\r\n[C]\r\nName=c\r\n");
    ASSERT_EQ(run(L"[printdialog]"), L"");
    ASSERT_TRUE(gPrintDialog);
    for (const std::wstring_view expected : {L"C", L"A"}) {
        expect_box(IDYES);
        SendMessageW(gPrintDialog, WM_COMMAND, IDC_PRINT_DELETE, 0);
        EXPECT_EQ(value(L"%PrintSetting"), expected);
        EXPECT_EQ(IniFile(gPrinterIni).get(L"Setting", L"Default").value_or(L""), expected);
    }
    SendMessageW(gPrintDialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace
