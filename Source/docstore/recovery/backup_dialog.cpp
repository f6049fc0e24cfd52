// The dialog of `autobackupdlg`, where the backup settings are chosen.
#include "StdLib/dialog_items.h"
#include "StdLib/text.h"
#include "docstore/recovery/backup.h"
#include "docstore/recovery/backup_ids.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "screen/services.h"

#include <shlobj.h>

#include <array>

namespace {

constexpr std::wstring_view kBoxCaption = L"AutoBackup";
constexpr int kLimitDigits = 4;
constexpr int kLongestFolderUnits = 259;

constexpr std::array<std::pair<int, BackupType>, 4> kRadios{{{IDC_BACKUP_NONE, BackupType::None},
                                                             {IDC_BACKUP_BESIDE, BackupType::Beside},
                                                             {IDC_BACKUP_IN_FOLDER, BackupType::InFolder},
                                                             {IDC_BACKUP_VERSIONS, BackupType::Versions}}};

void enable_backup_path_controls(HWND dialog, bool on) {
    for (const int id : {IDC_BACKUP_FOLDER_LABEL, IDC_BACKUP_FOLDER, IDC_BACKUP_PICK_FOLDER, IDC_BACKUP_LIMIT_LABEL,
                         IDC_BACKUP_LIMIT, IDC_BACKUP_LIMIT_HINT})
        enable(dialog, id, on);
}

BackupType chosen_type(HWND dialog) {
    for (const auto& [id, type] : kRadios)
        if (ticked(dialog, id))
            return type;
    return BackupType::None;
}

void choose_type(HWND dialog, BackupType type) {
    for (const auto& [id, radioType] : kRadios)
        tick(dialog, id, radioType == type);
    enable_backup_path_controls(dialog, type == BackupType::InFolder || type == BackupType::Versions);
}

std::wstring field_text(HWND dialog, int id) {
    return std::wstring(trim_blanks(control_text(dialog, id, kLongestFolderUnits)));
}

void fill(HWND dialog) {
    load_backup_settings();
    const BackupSettings& settings = backup_settings();
    choose_type(dialog, settings.type);
    SendDlgItemMessageW(dialog, IDC_BACKUP_FOLDER, EM_LIMITTEXT, kLongestFolderUnits, 0);
    SendDlgItemMessageW(dialog, IDC_BACKUP_LIMIT, EM_LIMITTEXT, kLimitDigits, 0);
    SetDlgItemTextW(dialog, IDC_BACKUP_FOLDER, settings.folder.c_str());
    SetDlgItemInt(dialog, IDC_BACKUP_LIMIT, settings.limit, FALSE);
}

void pick_folder(HWND dialog) {
    std::array<wchar_t, MAX_PATH> chosen{};
    BROWSEINFOW browse{
        .hwndOwner = dialog, .pszDisplayName = chosen.data(), .ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE};
    if (const PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse)) {
        if (SHGetPathFromIDListW(list, chosen.data()) && std::wstring_view(chosen.data()) != L"NULL")
            SetDlgItemTextW(dialog, IDC_BACKUP_FOLDER, chosen.data());
        CoTaskMemFree(list);
    }
}

bool has_folder_text(HWND dialog) {
    if (!field_text(dialog, IDC_BACKUP_FOLDER).empty())
        return true;
    message_box(get_message_text(L"Backup/NoPath"), MB_YESNO | MB_ICONEXCLAMATION, kBoxCaption);
    return false;
}

void apply(HWND dialog) {
    BackupSettings settings{.type = chosen_type(dialog), .folder = field_text(dialog, IDC_BACKUP_FOLDER)};
    if (settings.type == BackupType::InFolder || settings.type == BackupType::Versions) {
        if (!has_folder_text(dialog) || !ensure_backup_folder(settings.folder, false))
            return;
        const std::wstring limit = field_text(dialog, IDC_BACKUP_LIMIT);
        if (limit.empty()) {
            message_box(get_message_text(L"Backup/NoLimit"), MB_YESNO | MB_ICONEXCLAMATION, kBoxCaption);
            return;
        }
        settings.limit = to_int(limit);
    }
    store_backup_settings(settings);
    EndDialog(dialog, 0);
}

void clear_folder(HWND dialog) {
    if (!has_folder_text(dialog))
        return;
    const std::wstring folder = field_text(dialog, IDC_BACKUP_FOLDER);
    if (message_box(format_message(L"Backup/Delete", folder), MB_YESNO | MB_ICONQUESTION, kBoxCaption) == IDYES) {
        if (clear_backup_folder(folder))
            show_status_text(get_message_text(L"Backup/Deleted"));
    }
    EndDialog(dialog, 0);
}

// The folder to list once the dialog is closed.
std::wstring gFolderToList;

void browse_folder(HWND dialog) {
    if (!has_folder_text(dialog))
        return;
    gFolderToList = field_text(dialog, IDC_BACKUP_FOLDER);
    EndDialog(dialog, IDC_BACKUP_BROWSE);
}

INT_PTR CALLBACK autobackup_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        fill(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    for (const auto& [radio, type] : kRadios)
        if (id == radio)
            choose_type(dialog, type);
    switch (id) {
    case IDC_BACKUP_PICK_FOLDER: pick_folder(dialog); return TRUE;
    case IDC_BACKUP_CLEAR: clear_folder(dialog); return TRUE;
    case IDC_BACKUP_BROWSE: browse_folder(dialog); return TRUE;
    case IDOK: apply(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

void cmd_autobackupdlg() {
    const INT_PTR ended = DialogBoxParamW(gInstance, L"QX_AUTOBACKUP", gMainWindow, autobackup_dialog_proc, 0);
    if (ended == -1)
        show_system_error();
    else if (ended == IDC_BACKUP_BROWSE)
        call_command(L"dir", {gFolderToList});
}

constexpr CommandEntry kBackupDialogCommands[] = {{L"autobackupdlg", cmd_autobackupdlg}};
const Registration kCommandsRegistered(kBackupDialogCommands);

} // namespace
