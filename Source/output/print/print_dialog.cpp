#include "output/print/print_dialog.h"

#include "StdLib/dialog_items.h"
#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/files/file_commands.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "macro/ui/file_dialogs.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/message_windows.h"
#include "output/print/print_ids.h"
#include "output/print/print_run.h"
#include "output/print/print_settings.h"
#include "output/print/print_setup.h"
#include "output/print/spooler.h"
#include "screen/app/message_loop.h"
#include "screen/services.h"

#include <algorithm>
#include <array>

HWND gPrintDialog = nullptr;
bool gPrinterSetupOnly = false;

namespace {

constexpr int kMaxFileNames = 32;
constexpr int kMaxFileNameUnits = 128;
constexpr UINT kNoticeTimer = 9906;
constexpr UINT kNoticeMs = 3000;

std::wstring chosen_printer(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_PRINT_PRINTERS, CB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<std::size_t>(index) < gPrinterNames.size() ? gPrinterNames[index]
                                                                                : gDefaultPrinter;
}

void select_setting_printer(HWND dialog) {
    std::wstring printer = current_print_setting().get(L"Printer");
    if (printer == L"NULL" || equals_ignoring_case(printer, L"DEFAULT"))
        printer = gDefaultPrinter;
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_PRINT_PRINTERS, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(printer.c_str()));
    if (index >= 0)
        SendDlgItemMessageW(dialog, IDC_PRINT_PRINTERS, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void show_setting_in_list(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(gPrintSettingName.c_str()));
    SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_SETCURSEL, static_cast<WPARAM>(index >= 0 ? index : 0), 0);
}

void fill_settings_list(HWND dialog) {
    IniFile file(gPrinterIni);
    const std::wstring systemName = get_message_text(L"Print/SystemDefault");
    if (equals_ignoring_case(gPrintSection, kSystemDefaultSection) &&
        file.get(kSystemDefaultSection, L"Name").value_or(L"") != systemName) {
        file.set(kSystemDefaultSection, L"Name", systemName);
        (void)file.save(); // the list shows the right name all the same
        gPrintSettingName = systemName;
    }
    for (const PrintSettingEntry& entry : list_print_settings(file))
        SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
}

std::size_t position_of_section(std::wstring_view section) {
    const std::vector<PrintSettingEntry> entries = list_print_settings(IniFile(gPrinterIni));
    const auto found = std::ranges::find_if(
        entries, [&](const PrintSettingEntry& entry) { return equals_ignoring_case(entry.section, section); });
    return static_cast<std::size_t>(found - entries.begin());
}

// Shows the list again with the setting at the position current, the last one for a position past the end, so that
// the next print uses the setting that the user has just made, or the one after the one just deleted.
void refill_settings_list(HWND dialog, std::size_t position) {
    SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_RESETCONTENT, 0, 0);
    fill_settings_list(dialog);
    const std::vector<PrintSettingEntry> entries = list_print_settings(IniFile(gPrinterIni));
    if (entries.empty())
        return;
    position = std::min(position, entries.size() - 1);
    SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_SETCURSEL, position, 0);
    select_setting_by_name(entries[position].name);
}

std::wstring shown_setting_name(HWND dialog) {
    const LRESULT index = SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_GETCURSEL, 0, 0);
    const std::vector<PrintSettingEntry> entries = list_print_settings(IniFile(gPrinterIni));
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[index].name : gPrintSettingName;
}

void show_error_box(std::wstring_view key) {
    message_box(get_message_text(key), MB_OK | MB_ICONERROR, L"Error");
}

void add_setting(HWND dialog) {
    const std::optional<std::wstring> name =
        ask_common_input_string(get_message_text(L"Print/AddTitle"), get_message_text(L"Print/NewHint"));
    if (!name)
        return;
    const std::wstring sourceName = shown_setting_name(dialog);
    const std::vector<PrintSettingEntry> entries = list_print_settings(IniFile(gPrinterIni));
    const auto source = std::ranges::find(entries, sourceName, &PrintSettingEntry::name);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const SettingChange change =
        add_print_setting(*name, source != entries.end() ? source->section : gPrintSection, now);
    if (!change.errorKey.empty()) {
        show_error_box(change.errorKey);
        SetFocus(GetDlgItem(dialog, IDC_PRINT_SETTINGS));
        return;
    }
    refill_settings_list(dialog, position_of_section(change.section));
    if (gStatusBar) {
        show_status_text(get_message_text(L"Print/AddOK"));
        SetTimer(dialog, kNoticeTimer, kNoticeMs, nullptr);
    }
}

void rename_setting(HWND dialog) {
    const std::optional<std::wstring> name =
        ask_common_input_string(get_message_text(L"Print/RenameTitle"), get_message_text(L"Print/NewHint"));
    if (!name)
        return;
    const LRESULT position = SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_GETCURSEL, 0, 0);
    const SettingChange change = rename_print_setting(gPrintSection, *name);
    if (!change.errorKey.empty())
        return show_error_box(change.errorKey);
    SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_RESETCONTENT, 0, 0);
    fill_settings_list(dialog);
    SendDlgItemMessageW(dialog, IDC_PRINT_SETTINGS, LB_SETCURSEL, static_cast<WPARAM>(std::max<LRESULT>(position, 0)),
                        0);
}

void delete_setting(HWND dialog) {
    if (gPrintSettingName == get_message_text(L"Print/SystemDefault") ||
        equals_ignoring_case(gPrintSection, kSystemDefaultSection))
        return show_error_box(L"Print/CannotDelete");
    if (message_box(format_message(L"Print/ConfirmDel", gPrintSettingName), MB_YESNO | MB_ICONQUESTION,
                    get_message_text(L"Print/ConfirmDelTitle")) != IDYES)
        return;
    const std::size_t position = position_of_section(gPrintSection);
    const SettingChange change = delete_print_setting(gPrintSection);
    if (!change.errorKey.empty())
        return show_error_box(change.errorKey);
    refill_settings_list(dialog, position);
}

void show_file_list(HWND dialog, const std::vector<std::wstring>& files) {
    SendDlgItemMessageW(dialog, IDC_PRINT_FILES, CB_RESETCONTENT, 0, 0);
    for (const std::wstring& file : files)
        SendDlgItemMessageW(dialog, IDC_PRINT_FILES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.c_str()));
    const std::wstring text = files.empty()       ? get_message_text(L"Print/CurEdit")
                              : files.size() == 1 ? files.front()
                                                  : format_message(L"Print/FileCnt", static_cast<int>(files.size()));
    SetDlgItemTextW(dialog, IDC_PRINT_FILES, text.c_str());
}

void browse_files(HWND dialog) {
    gChosenFiles.clear();
    run_macro(get_message_text(L"Print/FileOpen"));
    std::vector<std::wstring> files = gChosenFiles;
    if (files.empty() && gString != L"NULL" && !gString.empty() && gExist)
        files.push_back(gString);
    show_file_list(dialog, files);
}

void enable_range(HWND dialog, bool on) {
    for (int control : {IDC_PRINT_FIRST_PAGE, IDC_PRINT_LAST_PAGE, IDC_PRINT_TO_LABEL, IDC_PRINT_PAGES_LABEL})
        enable(dialog, control, on);
}

void choose_pages(HWND dialog, int control) {
    CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_MARK, control);
    enable_range(dialog, control == IDC_PRINT_RANGE);
}

PrintRequest request_of(HWND dialog, bool print) {
    return {.print = print,
            .markOnly = ticked(dialog, IDC_PRINT_MARK),
            .range = ticked(dialog, IDC_PRINT_RANGE),
            .firstPage = control_text(dialog, IDC_PRINT_FIRST_PAGE, 9),
            .lastPage = control_text(dialog, IDC_PRINT_LAST_PAGE, 9),
            .startPage = control_text(dialog, IDC_PRINT_START_PAGE, 9),
            .copies = control_text(dialog, IDC_PRINT_COPIES, 9),
            .printer = chosen_printer(dialog)};
}

void run_print(HWND dialog, bool print) {
    ShowWindow(dialog, SW_HIDE);
    const std::wstring printer = chosen_printer(dialog);
    (void)print_with_engine(request_of(dialog, print));
    // The choice is the setting's from now on, whatever came of this run; one that cannot be written still printed.
    (void)write_print_keys({{L"Printer", printer}});
}

void run_setup(HWND dialog) {
    get_default_printer();
    run_print_setup(dialog, chosen_printer(dialog));
    if (gPrinterSetupOnly)
        ShowWindow(dialog, SW_HIDE);
}

void init_print_dialog(HWND dialog) {
    read_current_print_section();
    fill_settings_list(dialog);
    show_setting_in_list(dialog);
    list_printers();
    for (const std::wstring& printer : gPrinterNames)
        SendDlgItemMessageW(dialog, IDC_PRINT_PRINTERS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printer.c_str()));
    select_setting_printer(dialog);
    choose_pages(dialog, IDC_PRINT_ALL);
    SetDlgItemTextW(dialog, IDC_PRINT_COPIES, L"1");
    SetDlgItemTextW(dialog, IDC_PRINT_START_PAGE, L"1");
}

bool on_command(HWND dialog, int control, int notification) {
    switch (control) {
    case IDC_PRINT_ALL:
    case IDC_PRINT_RANGE:
    case IDC_PRINT_MARK: choose_pages(dialog, control); return true;
    case IDC_PRINT_SETTINGS:
        if (notification != LBN_SELCHANGE)
            return false;
        gPrintSettingName = shown_setting_name(dialog);
        select_setting_by_name(gPrintSettingName);
        select_setting_printer(dialog);
        SetFocus(GetDlgItem(dialog, IDC_PRINT_PREVIEW));
        return true;
    case IDC_PRINT_ADD: add_setting(dialog); return true;
    case IDC_PRINT_DELETE: delete_setting(dialog); return true;
    case IDC_PRINT_RENAME: rename_setting(dialog); return true;
    case IDC_PRINT_BROWSE: browse_files(dialog); return true;
    case IDC_PRINT_SETUP: run_setup(dialog); return true;
    case IDC_PRINT_PRINT: run_print(dialog, true); return true;
    case IDC_PRINT_PREVIEW: run_print(dialog, false); return true;
    case IDCANCEL: ShowWindow(dialog, SW_HIDE); return true;
    default: return false;
    }
}

INT_PTR CALLBACK print_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: init_print_dialog(dialog); return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE) {
            const bool pageNumber = current_print_setting().on(L"PageNo");
            enable(dialog, IDC_PRINT_START_PAGE, pageNumber);
            enable(dialog, IDC_PRINT_START_LABEL, pageNumber);
        }
        return FALSE;
    case WM_TIMER:
        if (wParam == kNoticeTimer) {
            KillTimer(dialog, kNoticeTimer);
            clear_status_text();
        }
        return TRUE;
    case WM_CLOSE:
        gPrintDialog = nullptr;
        DestroyWindow(dialog);
        return TRUE;
    case WM_COMMAND: return on_command(dialog, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
    }
}

std::vector<std::wstring> named_files(const CommandArgs& args) {
    std::vector<std::wstring> files;
    for (int n = 1; n <= args.argument_count() && static_cast<int>(files.size()) < kMaxFileNames; ++n)
        if (const std::optional<std::wstring> name = get_command_argument(args, n);
            name && !name->empty() && length_of(*name) <= kMaxFileNameUnits)
            files.push_back(*name);
    return files;
}

void run_on_mark(bool print) {
    if (!*gCurrentMark) {
        gErrorKey = L"Mark/RequireAny";
        return;
    }
    choose_pages(gPrintDialog, IDC_PRINT_MARK);
    PrintRequest request = request_of(gPrintDialog, print);
    request.markOnly = true;
    print_with_engine(request);
    choose_pages(gPrintDialog, IDC_PRINT_ALL);
}

void cmd_printdialog(const CommandArgs& args) {
    if (!get_default_printer()) {
        refresh_screen();
        message_box(get_message_text(L"Print/NoDefaultPrinter"), MB_OK | MB_ICONWARNING);
        return;
    }
    read_current_print_section();
    if (!gPrintDialog)
        gPrintDialog = CreateDialogParamW(gInstance, L"QX_PRINT_DIALOG", gMainWindow, print_dialog_proc, 0);
    if (!gPrintDialog) {
        show_system_error();
        return;
    }
    show_setting_in_list(gPrintDialog);
    show_file_list(gPrintDialog, named_files(args));
    const std::wstring_view word = args.token(0);
    gPrinterSetupOnly = word == L"printersetup";
    if (word == L"printdialog") {
        ShowWindow(gPrintDialog, SW_SHOW);
        SetForegroundWindow(gPrintDialog);
    } else if (word == L"print" || word == L"preview") {
        print_with_engine(request_of(gPrintDialog, word == L"print"));
    } else if (word == L"printmark" || word == L"previewmark") {
        run_on_mark(word == L"printmark");
    } else if (gPrinterSetupOnly) {
        run_setup(gPrintDialog);
    }
}

void cmd_PrintPropertyDialog() {
    PRINTDLGW dialog{.lStructSize = sizeof(PRINTDLGW),
                     .hwndOwner = gMainWindow,
                     .Flags = PD_PRINTSETUP | PD_RETURNDC,
                     .nFromPage = 1,
                     .nToPage = 65535,
                     .nMinPage = 1,
                     .nMaxPage = 65535,
                     .nCopies = 1};
    if (PrintDlgW(&dialog) && dialog.hDC)
        DeleteDC(dialog.hDC);
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
}

constexpr CommandEntry kPrintCommands[] = {
    {L"printdialog", cmd_printdialog},
    {L"print", cmd_printdialog},
    {L"preview", cmd_printdialog},
    {L"printmark", cmd_printdialog},
    {L"previewmark", cmd_printdialog},
    {L"printersetup", cmd_printdialog},
    {L"PrintPropertyDialog", cmd_PrintPropertyDialog},
};
const Registration kCommandsRegistered(kPrintCommands);

constexpr ModelessWindow kModelessWindows[] = {{ModelessWindow::Rank::PrintDialog, [] { return gPrintDialog; }}};
const Registration kWindowsRegistered(kModelessWindows);

} // namespace
