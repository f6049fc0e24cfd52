#include "docstore/recovery/backup.h"

#include "docstore/files/delete_files.h"
#include "docstore/files/files_test.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "support/editor_state.h"

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

const KeptGlobals kKept(gBackupClock);

// Each backup a second after the one before.
SYSTEMTIME gClock{.wYear = 2026, .wMonth = 3, .wDay = 14, .wHour = 9, .wMinute = 5};
SYSTEMTIME next_second() {
    ++gClock.wSecond;
    return gClock;
}

class Backups : public FilesTest {
protected:
    Backups() {
        gBackupClock = next_second;
        gClock.wSecond = 0;
        ini_delete_section(L"AUTOBACKUP");
        load_backup_settings();
    }

    static std::set<std::wstring> names_in(const std::wstring& folder) {
        std::set<std::wstring> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().native());
        return names;
    }

    // Opens the file, changes it and saves it.
    void edit_and_save(std::wstring_view name, std::wstring_view text) {
        ASSERT_NE(open_document(path(name)), nullptr);
        set_text(text);
        mark_modified(*gCurrentDocument);
        ASSERT_EQ(run(L"[save]"), L"");
    }
};

TEST_F(Backups, AreNamedByTheirKind) {
    const SYSTEMTIME now{.wYear = 2026, .wMonth = 1, .wDay = 2, .wHour = 3, .wMinute = 4, .wSecond = 5};
    const std::tuple<BackupType, std::wstring_view, std::wstring_view> cases[] = {
        {BackupType::Beside, L"C:\\notes\\report.txt", L"C:\\notes\\report.txt.BAK"},
        {BackupType::InFolder, L"C:\\notes\\report.txt", L"D:\\keep\\report.txt.BAK"},
        {BackupType::Versions, L"C:\\notes\\report.txt", L"D:\\keep\\report.2026-01-02-030405.txt"},
        {BackupType::Versions, L"C:\\notes\\a.b.txt", L"D:\\keep\\a.b.2026-01-02-030405.txt"},
        {BackupType::Versions, L"C:\\notes\\README", L"D:\\keep\\README.2026-01-02-030405"},
    };
    for (const auto& [type, file, expected] : cases)
        EXPECT_EQ(printable(backup_name(file, {type, L"D:\\keep", 5}, now)), printable(expected));
}

TEST_F(Backups, KeepOnlyTheNewestVersionsAndTouchNothingElse) {
    const std::wstring folder = path(L"backups");
    fs::create_directories(folder);
    const std::wstring_view others[] = {L"readme.txt", L"a.abcdefghijklmnopq.txt", L"b.2026-99-01-00000x.txt",
                                        L"c.2026-01-01-000000txt"};
    for (const std::wstring_view other : others)
        write_file(join_path(folder, other), "mine");
    write_file(L"a.txt", "0");
    ASSERT_EQ(run(concat(L"[set autobackup version ", folder, L" 0]")), L"");
    EXPECT_EQ(ini_get_string({L"AUTOBACKUP", L"MAXFILENO"}), L"1");
    ASSERT_EQ(run(concat(L"[set autobackup version ", folder, L" 3]")), L"");
    EXPECT_EQ(ini_get_string({L"AUTOBACKUP", L"TYPE"}), L"3");
    EXPECT_EQ(ini_get_string({L"AUTOBACKUP", L"PATH"}), folder);

    for (const std::wstring_view text : {L"1", L"2", L"3", L"4", L"5"})
        edit_and_save(L"a.txt", text);
    std::set<std::wstring> expected(std::begin(others), std::end(others));
    for (const std::wstring_view kept :
         {L"a.2026-03-14-090503.txt", L"a.2026-03-14-090504.txt", L"a.2026-03-14-090505.txt"})
        expected.emplace(kept);
    EXPECT_EQ(names_in(folder), expected);
    EXPECT_EQ(read_file(join_path(folder, L"a.2026-03-14-090505.txt")), "4\r\n");
}

// Clearing goes through the recycle bin, from where the folder can be brought back.
TEST_F(Backups, ClearingSendsTheFolderToTheRecycleBin) {
    static std::vector<std::wstring> recycled;
    recycled.clear();
    const ScopedValue<decltype(gRecycleCall)> recycleBin(
        gRecycleCall, +[](const std::wstring& fullPath, bool) {
            recycled.push_back(fullPath);
            return fs::remove_all(fs::path(fullPath)) > 0;
        });
    const std::wstring folder = path(L"backups");
    write_file(join_path(folder, L"a.2026-03-14-090503.txt"), "version");
    EXPECT_TRUE(clear_backup_folder(concat(folder, L"\\")));
    EXPECT_EQ(recycled, std::vector{folder});
    EXPECT_FALSE(path_exists(folder));
}

TEST_F(Backups, ABakBesideTheFileAndNoneForTemporaryOrBackupFiles) {
    ASSERT_EQ(run(L"[set autobackup bak]"), L"");
    write_file(L"report.txt", "old");
    write_file(L"old.bak.txt", "old");
    write_file(temp_path(L"scratch.txt"), "old");
    edit_and_save(L"report.txt", L"new");
    edit_and_save(L"old.bak.txt", L"new");
    edit_and_save(temp_path(L"scratch.txt"), L"new");
    EXPECT_EQ(read_file(L"report.txt.BAK"), "old");
    EXPECT_FALSE(path_exists(path(L"old.bak.txt.BAK")));
    EXPECT_FALSE(path_exists(temp_path(L"scratch.txt.BAK")));
    EXPECT_EQ(value(L"%AutoBackup"), L"1");
}

// The backup takes the file's write protection, and must not refuse the next one.
TEST_F(Backups, AWriteProtectedFileIsBackedUpAtEverySave) {
    ASSERT_EQ(run(L"[set autobackup bak]"), L"");
    write_file(L"report.txt", "one");
    SetFileAttributesW(L"report.txt", FILE_ATTRIBUTE_READONLY);
    for (const std::wstring_view text : {L"two", L"three"}) {
        ASSERT_NE(open_document(path(L"report.txt")), nullptr);
        set_option(L"FILEREADONLY", L"OFF");
        set_text(text);
        mark_modified(*gCurrentDocument);
        ASSERT_EQ(run(L"[save]"), L"");
    }
    EXPECT_EQ(read_file(L"report.txt"), "three\r\n");
    EXPECT_EQ(read_file(L"report.txt.BAK"), "two\r\n");
}

TEST_F(Backups, NestedSuspensionsNeverWriteTheSetting) {
    ini_write_string({L"AUTOBACKUP", L"TYPE"}, L"1");
    load_backup_settings();
    write_file(L"a.txt", "old");
    ASSERT_EQ(run(L"[set autobackup off][set autobackup off][set autobackup on]"), L"");
    edit_and_save(L"a.txt", L"suspended");
    EXPECT_FALSE(path_exists(path(L"a.txt.BAK")));
    ASSERT_EQ(run(L"[set autobackup on]"), L"");
    edit_and_save(L"a.txt", L"resumed");
    EXPECT_EQ(read_file(L"a.txt.BAK"), "suspended\r\n");
    EXPECT_EQ(ini_get_string({L"AUTOBACKUP", L"TYPE"}), L"1");

    EXPECT_EQ(run(L"[set autobackup later]"), L"Process/SyntaxError");
    EXPECT_EQ(run(L"[set autobackup none]"), L"");
    EXPECT_EQ(value(L"%AutoBackup"), L"0");
}

TEST_F(Backups, AreVersionsInThePersonalFolderUnlessSetOtherwise) {
    write_file(L"a.txt", "old");
    edit_and_save(L"a.txt", L"new");
    EXPECT_EQ(ini_get_string({L"AUTOBACKUP", L"TYPE"}), L"3");
    EXPECT_EQ(read_file(user_path(L"backup\\a.2026-03-14-090501.txt")), "old");
}

} // namespace
