// Copies of a file as it stood before a save overwrote it: one ".BAK" beside it or in a backup folder, or dated
// versions in that folder, of which only the newest few are kept.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

enum class BackupType { None = 0, Beside = 1, InFolder = 2, Versions = 3 };

struct BackupSettings {
    BackupType type = BackupType::None;
    std::wstring folder; // without a trailing backslash
    int limit = 200;     // of the files kept in the folder, at least 1
};

// As QX.INI [AUTOBACKUP] has them, read on first use.
const BackupSettings& backup_settings();
void load_backup_settings();

// Copies the file before a save replaces it, when the settings ask for that. Its own failures never stop the save.
void make_backup(std::wstring_view fullName);

// The name that a backup of this file gets; the stamp is the local time of the backup.
std::wstring backup_name(std::wstring_view fullName, const BackupSettings& settings, const SYSTEMTIME& now);

// Takes them, and writes them to QX.INI.
void store_backup_settings(const BackupSettings& settings);

// The dialog's clearing of the backup folder: `xdel` sends the whole folder to the recycle bin, from where the user
// can bring it back. False when it is still there.
bool clear_backup_folder(std::wstring_view folder);

// True when the folder exists or was made. Unless quiet, the user is asked first.
bool ensure_backup_folder(std::wstring_view folder, bool quiet);

// The conversion edition makes no backups.
extern bool gBackupsOff;

// The time that names a version. Tests replace it.
extern SYSTEMTIME (*gBackupClock)();
