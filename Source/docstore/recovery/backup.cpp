#include "docstore/recovery/backup.h"

#include "StdLib/file.h"
#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"

#include <algorithm>
#include <vector>

bool gBackupsOff = false;

namespace {

constexpr std::wstring_view kSection = L"AUTOBACKUP";
constexpr IniKey kTypeKey{kSection, L"TYPE"};
constexpr IniKey kPathKey{kSection, L"PATH"};
constexpr IniKey kLimitKey{kSection, L"MAXFILENO"};
constexpr std::wstring_view kBoxCaption = L"AutoBackup";
constexpr int kDefaultLimit = 200;
constexpr int kStampUnits = 17; // 2026-12-31-235959
constexpr int kLongestPrunedName = 128;

SYSTEMTIME local_now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

BackupSettings gSettings;
bool gSettingsRead = false;

// Each OFF of the option suspends backups until the matching ON.
int gSuspensions = 0;
BackupType gTypeBeforeSuspension = BackupType::None;

std::wstring stamp_of(const SYSTEMTIME& time) {
    return formatted(L"%04d-%02d-%02d-%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                     time.wSecond);
}

bool is_stamp(std::wstring_view text) {
    if (text.size() != kStampUnits)
        return false;
    for (int index = 0; index < kStampUnits; ++index) {
        const bool dash = index == 4 || index == 7 || index == 10;
        if (dash ? text[index] != L'-' : !is_digit(text[index]))
            return false;
    }
    return true;
}

// What orders the backups of the folder, newest greatest; empty for a file that is no backup of ours.
std::wstring backup_key(std::wstring_view name, FileTime writeTime) {
    const std::size_t lastDot = name.rfind(L'.');
    if (lastDot == std::wstring_view::npos)
        return {};
    if (is_stamp(name.substr(lastDot + 1)))
        return std::wstring(name.substr(lastDot + 1));
    if (lastDot > kStampUnits && name[lastDot - kStampUnits - 1] == L'.' &&
        is_stamp(name.substr(lastDot - kStampUnits, kStampUnits)))
        return std::wstring(name.substr(lastDot - kStampUnits));
    if (ends_with_ignoring_case(name, L".BAK"))
        return stamp_of(to_local_time(writeTime));
    return {};
}

struct KeyedBackup {
    std::wstring key;
    std::wstring path;
};

// Newest first. Among equal keys the name decides, so that a run is repeatable.
bool compare_backup_keys(const KeyedBackup& a, const KeyedBackup& b) {
    return a.key != b.key ? a.key > b.key : a.path > b.path;
}

std::vector<KeyedBackup> keyed_backups(const std::wstring& folder) {
    std::vector<KeyedBackup> backups;
    for_each_found(join_path(folder, L"*"), [&](const WIN32_FIND_DATAW& found) {
        const std::wstring_view name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() >= kLongestPrunedName)
            return;
        const FILETIME& time = found.ftLastWriteTime.dwLowDateTime || found.ftLastWriteTime.dwHighDateTime
                                   ? found.ftLastWriteTime
                                   : found.ftCreationTime;
        const FileTime writeTime = (static_cast<FileTime>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        if (std::wstring key = backup_key(name, writeTime); !key.empty())
            backups.push_back({std::move(key), join_path(folder, name)});
    });
    return backups;
}

// Keeps the newest `limit` backups, and always the one just made.
void prune_backups(const BackupSettings& settings, std::wstring_view justMade) {
    std::vector<KeyedBackup> backups = keyed_backups(settings.folder);
    if (std::ssize(backups) <= settings.limit)
        return;
    std::ranges::sort(backups, compare_backup_keys);
    for (auto backup = backups.begin() + settings.limit; backup != backups.end(); ++backup)
        if (!equals_ignoring_case(backup->path, justMade))
            DeleteFileW(backup->path.c_str());
}

BackupType type_of(std::wstring_view text) {
    switch (unit_at(text, 0)) {
    case L'1': return BackupType::Beside;
    case L'2': return BackupType::InFolder;
    case L'3': return BackupType::Versions;
    default: return BackupType::None;
    }
}

bool uses_folder(BackupType type) {
    return type == BackupType::InFolder || type == BackupType::Versions;
}

void show_folder_error() {
    message_box(get_message_text(L"Backup/CreatePathError"), MB_OK | MB_ICONEXCLAMATION, kBoxCaption);
}

bool make_folder(const std::wstring& folder) {
    return is_existing_folder(folder) || (!folder.empty() && CreateDirectoryW(folder.c_str(), nullptr));
}

bool is_excluded(std::wstring_view fullName) {
    const std::wstring upper = to_upper(fullName);
    return contains(upper, L".BAK") || contains(upper, L".TMP") || contains(upper, L"MYPHRASE.DAT") ||
           (!gTempDir.empty() && fullName.starts_with(gTempDir));
}

bool is_suspended() {
    return gSuspensions > 0;
}

void write_type(BackupType type) {
    ini_write_int(kTypeKey, static_cast<int>(type));
}

std::wstring folder_word(const OptionValue& value) {
    return without_trailing_backslash(unquoted(value.args.token(3)));
}

// A folder word that cannot be used switches backups off altogether.
void take_folder(const OptionValue& value) {
    const std::wstring folder = folder_word(value);
    if (!make_folder(folder)) {
        show_folder_error();
        gSettings.type = BackupType::None;
        write_type(BackupType::None);
        show_status_text(get_message_text(L"Backup/CreatePathError1"));
        return;
    }
    gSettings.folder = folder;
    ini_write_string(kPathKey, folder);
    if (value.word_count() == 3) {
        gSettings.limit = std::max(1, eval_number(value.args.token(4)).value_or(1));
        ini_write_int(kLimitKey, gSettings.limit);
    }
}

void set_autobackup(const OptionValue& value) {
    if (gBackupsOff)
        return;
    std::ignore = backup_settings();
    const std::wstring_view word = value.args.token(2);
    // NONE would otherwise read as NO, which suspends.
    const bool none = starts_with_ignoring_case(word, L"NONE");
    if (!none && value.word == Switch::Off) {
        if (gSuspensions++ == 0)
            gTypeBeforeSuspension = std::exchange(gSettings.type, BackupType::None);
        return;
    }
    if (!none && value.word == Switch::On) {
        if (gSuspensions > 0 && --gSuspensions == 0)
            gSettings.type = gTypeBeforeSuspension;
        return;
    }
    const bool folderGiven = !folder_word(value).empty();
    BackupType& type = is_suspended() ? gTypeBeforeSuspension : gSettings.type;
    if (none)
        type = BackupType::None;
    else if (starts_with_ignoring_case(word, L"BAK"))
        type = folderGiven ? BackupType::InFolder : BackupType::Beside;
    else if (starts_with_ignoring_case(word, L"VER") && folderGiven)
        type = BackupType::Versions;
    else
        fail_syntax(starts_with_ignoring_case(word, L"VER") ? L"[set autobackup version path (nnn)]"
                                                            : L"[set autobackup off/bak/version (path) (nnn)]");
    write_type(type);
    if (uses_folder(type) && folderGiven)
        take_folder(value);
}

bool var_AutoBackup() {
    const std::wstring type = ini_get_string(kTypeKey, L"NULL");
    return type != L"NULL" && !type.starts_with(L'0');
}

constexpr OptionAction kBackupOptions[] = {{L"AUTOBACKUP", set_autobackup}};
const Registration kOptionsRegistered(kBackupOptions);

constexpr SysVarEntry kBackupVariables[] = {{L"AutoBackup", var_AutoBackup}};
const Registration kVariablesRegistered(kBackupVariables);

} // namespace

SYSTEMTIME (*gBackupClock)() = local_now;

void load_backup_settings() {
    gSettingsRead = true;
    const std::wstring type = ini_get_string(kTypeKey, L"X");
    gSettings.type = type.starts_with(L'X') ? BackupType::Versions : type_of(type);
    if (type.starts_with(L'X'))
        write_type(BackupType::Versions);
    if (is_suspended())
        gTypeBeforeSuspension = std::exchange(gSettings.type, BackupType::None);
    if (uses_folder(is_suspended() ? gTypeBeforeSuspension : gSettings.type)) {
        const std::wstring path = ini_get_string(kPathKey, L"NULL");
        if (path != L"NULL") {
            gSettings.folder = without_trailing_backslash(path);
        } else {
            gSettings.folder = user_path(L"backup");
            ini_write_string(kPathKey, gSettings.folder);
            if (!make_folder(gSettings.folder))
                show_folder_error();
        }
    }
    gSettings.limit = std::max(1, ini_get_int(kLimitKey, kDefaultLimit));
}

const BackupSettings& backup_settings() {
    if (!gSettingsRead)
        load_backup_settings();
    return gSettings;
}

std::wstring backup_name(std::wstring_view fullName, const BackupSettings& settings, const SYSTEMTIME& now) {
    const std::wstring_view name = file_name_of(fullName);
    switch (settings.type) {
    case BackupType::Beside: return concat(fullName, L".BAK");
    case BackupType::InFolder: return join_path(settings.folder, concat(name, L".BAK"));
    case BackupType::Versions: {
        const std::wstring_view extension = extension_of(name);
        const std::wstring stamped = extension.empty() ? concat(name, L'.', stamp_of(now))
                                                       : concat(stem_of(name), L'.', stamp_of(now), L'.', extension);
        return join_path(settings.folder, stamped);
    }
    case BackupType::None: break;
    }
    return {};
}

void make_backup(std::wstring_view fullName) {
    if (gBackupsOff)
        return;
    const BackupSettings& settings = backup_settings();
    const auto status = file_status(fullName);
    if (settings.type == BackupType::None || !status || (status->attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        is_excluded(fullName))
        return;
    if (uses_folder(settings.type) && !make_folder(settings.folder))
        return;
    const std::wstring target = backup_name(fullName, settings, gBackupClock());
    // The copy takes the file's attributes, so the backup of a write-protected file would refuse the next one.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileW(std::wstring(fullName).c_str(), target.c_str(), FALSE)) {
        show_system_error();
        return;
    }
    if (uses_folder(settings.type))
        prune_backups(settings, target);
}

void store_backup_settings(const BackupSettings& settings) {
    std::ignore = backup_settings();
    (is_suspended() ? gTypeBeforeSuspension : gSettings.type) = settings.type;
    write_type(settings.type);
    if (!uses_folder(settings.type))
        return;
    gSettings.folder = without_trailing_backslash(settings.folder);
    gSettings.limit = std::max(1, settings.limit);
    ini_write_string(kPathKey, gSettings.folder);
    ini_write_int(kLimitKey, gSettings.limit);
}

bool clear_backup_folder(std::wstring_view folder) {
    return call_command(L"xdel", {without_trailing_backslash(folder)});
}

bool ensure_backup_folder(std::wstring_view folder, bool quiet) {
    const std::wstring path = without_trailing_backslash(folder);
    if (is_existing_folder(path))
        return true;
    if (!quiet &&
        message_box(get_message_text(L"Backup/CreateNewPath"), MB_YESNO | MB_ICONQUESTION, kBoxCaption) != IDYES)
        return false;
    if (make_folder(path))
        return true;
    show_folder_error();
    return false;
}
