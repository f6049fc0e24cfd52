#include "StdLib/file.h"

#include "StdLib/KmrUtil.h"
#include "StdLib/scope.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

namespace {

using Names = std::set<std::wstring>;

KernelHandle open_for_times(const std::wstring& path) {
    return KernelHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(FileReading, ReadsSeeksAndStopsAtTheEnd) {
    const ScratchDirectory folder;
    auto file = InputFile::open(folder.write(L"文.txt", "abcdef"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->read(2), "ab");
    file->seek(4);
    EXPECT_EQ(file->read(10), "ef");
    EXPECT_FALSE(file->failed());
    file->seek(5000000000);
    EXPECT_EQ(file->position(), 5000000000);
    file->seek(-1);
    EXPECT_TRUE(file->failed());

    EXPECT_FALSE(InputFile::open(folder.path(L"missing")));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(FileReading, AWholeFileIsNothingWhenEmptyOrMissing) {
    const ScratchDirectory folder;
    EXPECT_EQ(read_whole_file(folder.write(L"a", "abc")), "abc");
    EXPECT_EQ(read_whole_file(folder.path(L"a"), 2), "ab");
    EXPECT_EQ(read_whole_file(folder.write(L"empty", "")), std::nullopt);
    EXPECT_EQ(read_whole_file(folder.path(L"missing")), std::nullopt);
}

TEST(FileReading, WriteTimesCountFrom1970) {
    const ScratchDirectory folder;
    const std::wstring path = folder.write(L"a", "abc");
    const SYSTEMTIME secondDay{.wYear = 1970, .wMonth = 1, .wDay = 2, .wMilliseconds = 900};
    FILETIME time;
    SystemTimeToFileTime(&secondDay, &time);
    SetFileTime(open_for_times(path).get(), nullptr, nullptr, &time);
    EXPECT_EQ(file_mtime_seconds(path), 86400);
    EXPECT_EQ(file_mtime_seconds(folder.path(L"missing")), 0);
}

class SafeReplacement : public testing::Test {
protected:
    void expect_untouched() const {
        EXPECT_EQ(folder.read(L"稿.txt"), "old");
        EXPECT_EQ(folder.names(), Names{L"稿.txt"});
    }

    const ScratchDirectory folder;
    const std::wstring target = folder.write(L"稿.txt", "old");
};

TEST_F(SafeReplacement, TheTargetChangesOnlyAtTheCommit) {
    FileReplacement replacement(target);
    std::string expected;
    for (const std::size_t size : {1, 200000, 100000, 700000, 0, 3}) {
        const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
        replacement.write(piece);
        expected += piece;
    }
    EXPECT_EQ(replacement.size(), std::ssize(expected));
    EXPECT_EQ(folder.read(L"稿.txt"), "old");
    ASSERT_TRUE(replacement.commit());
    EXPECT_TRUE(folder.read(L"稿.txt") == expected);
    EXPECT_EQ(folder.names(), Names{L"稿.txt"});
}

TEST_F(SafeReplacement, AFailureAtAnyStageLeavesTheOldFileAlone) {
    using enum ReplacementStage;
    for (const ReplacementStage stage : {Create, Write, Flush, Swap}) {
        const ScopedValue failing(gFailingReplacementStage, stage);
        EXPECT_FALSE(replace_file(target, "new"));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
        expect_untouched();
    }
}

TEST(SafeReplacementOnAFullDisk, KeepsTheOldFileAndFreesTheSpace) {
    const wchar_t* disk = _wgetenv(L"TAVOLEX_FULL_DISK");
    if (!disk)
        GTEST_SKIP() << "there is no full disk to test with";
    const std::wstring target = std::wstring(disk) + L"\\稿.txt";
    ASSERT_TRUE(replace_file(target, "old"));

    FileReplacement replacement(target);
    for (int piece = 0; piece < 8; ++piece)
        replacement.write(std::string(300000, 'x'));
    EXPECT_FALSE(replacement.commit());
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(read_whole_file(target), "old");

    // The temporary file has gone, or this would not fit.
    const std::string most(900000, 'y');
    ASSERT_TRUE(replace_file(target, most));
    EXPECT_TRUE(read_whole_file(target) == most);
    DeleteFileW(target.c_str());
}

TEST_F(SafeReplacement, AFailedWriteIsNotForgottenWhenLaterOnesCouldSucceed) {
    FileReplacement replacement(target);
    {
        const ScopedValue failing(gFailingReplacementStage, ReplacementStage::Write);
        replacement.write(std::string(1000000, 'x'));
    }
    replacement.write("rest");
    EXPECT_FALSE(replacement.commit());
    expect_untouched();
}

TEST_F(SafeReplacement, WithoutACommitNothingIsLeft) {
    FileReplacement(target).write("new");
    expect_untouched();
}

TEST_F(SafeReplacement, RefusesWhatMayNotBeWritten) {
    {
        const KernelHandle held = open_for_times(target);
        EXPECT_FALSE(replace_file(target, "new"));
    }
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(replace_file(target, "new"));
    EXPECT_FALSE(replace_file(folder.path(), "new"));
    EXPECT_FALSE(replace_file(folder.path(L"missing\\a.txt"), "new"));
    EXPECT_FALSE(replace_file(L"", "new"));
    expect_untouched();
}

TEST_F(SafeReplacement, AHiddenFileStaysHiddenAndANewOneIsPlain) {
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const DWORD hidden = file_status(target)->attributes & FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(replace_file(target, ""));
    EXPECT_EQ(file_status(target)->size, 0);
    EXPECT_EQ(file_status(target)->attributes, hidden | FILE_ATTRIBUTE_ARCHIVE);

    ASSERT_TRUE(replace_file(folder.path(L"new.txt"), "new"));
    EXPECT_EQ(file_status(folder.path(L"new.txt"))->attributes, DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(SafeReplacement, ClearsAwayTheTemporaryOfAKilledSaveButNotOfALiveOne) {
    Names whileSaving;
    {
        FileReplacement live(target);
        whileSaving = folder.names();
        live.write("first");
        ASSERT_TRUE(replace_file(target, "second"));
        ASSERT_TRUE(live.commit());
        EXPECT_EQ(folder.read(L"稿.txt"), "first");
    }
    ASSERT_EQ(whileSaving.size(), 2u);
    for (const std::wstring& name : whileSaving)
        folder.write(name, "left behind");
    ASSERT_TRUE(replace_file(target, "old"));
    expect_untouched();
}

} // namespace
