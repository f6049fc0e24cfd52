#include "docstore/files/file_groups.h"

#include "docstore/files/close.h"
#include "docstore/files/files_test.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/ini_file.h"
#include "screen/services.h"
#include "support/editor_state.h"

namespace {

const KeptGlobals kKept(gAutoLoadGroup, gStartupFileGroup, gNonameDocument);

class FileGroups : public FilesTest {
protected:
    static constexpr std::string_view kLines = "1\r\n2\r\n3\r\n4 一二三四五\r\n5\r\n";

    static std::wstring group_value(std::wstring_view file, std::wstring_view key) {
        return std::wstring(IniFile(file).get(L"FILEGROUP", key).value_or(L"(none)"));
    }

    void open_at(std::wstring_view name, std::wstring_view moves) {
        open(name, kLines);
        ASSERT_EQ(run(moves), L"");
    }
};

TEST_F(FileGroups, BringBackFilesAndPlacesAndSkipWhatIsGone) {
    open_at(L"a.txt", L"[line 2][column 3]");
    open_at(L"b][q] %Line.txt", L"[line 4][column 5]");
    open_at(L"c.txt", L"[line 4][last nonblankplus]");
    ASSERT_EQ(run(L"[e .DIR]"), L"");
    ASSERT_NE(open_document(path(L"b][q] %Line.txt")), nullptr);
    ASSERT_EQ(run(L"[filegroup.save]"), L"");
    const std::wstring file = user_path(L"filegroup\\default.fg");
    EXPECT_EQ(ini_get_string({L"SET", L"FILEGROUP"}), L"Default");
    EXPECT_EQ(group_value(file, L"COUNT"), L"3");
    EXPECT_EQ(group_value(file, L"FILEATTR3"), L"[line 4][column 11]");
    EXPECT_EQ(read_file(file).substr(0, 2), "\xff\xfe");

    std::filesystem::remove(path(L"a.txt"));
    ASSERT_EQ(run(L"[filegroup.load]"), L"");
    EXPECT_EQ(gDocumentCount, 2);
    EXPECT_EQ(find_document(L".DIR"), nullptr);
    EXPECT_EQ(current_name(), L"b][q] %Line.txt");
    EXPECT_EQ(value(L"%Line"), L"4");
    EXPECT_EQ(value(L"%Column"), L"5");
    ASSERT_NE(open_document(path(L"c.txt")), nullptr);
    EXPECT_EQ(value(L"%Line"), L"4");
    EXPECT_EQ(value(L"%Column"), L"11"); // a display column: the index would be 7
}

TEST_F(FileGroups, ANamedGroupMakesItsFolderAndBecomesTheOneInUse) {
    open_at(L"a.txt", L"[line 3]");
    ASSERT_EQ(run(L"[filegroup.save work]"), L"");
    EXPECT_EQ(ini_get_string({L"SET", L"FILEGROUP"}), L"work");
    EXPECT_EQ(value(L"%FileGroup"), L"work");
    EXPECT_EQ(group_value(user_path(L"filegroup\\work.fg"), L"FILE1"), path(L"a.txt"));

    const std::wstring elsewhere = path(L"groups\\mine.fg");
    write_file(elsewhere, "");
    ASSERT_EQ(run(concat(L"[filegroup.save \"", elsewhere, L"\"]")), L"");
    EXPECT_EQ(group_value(elsewhere, L"CURRENT"), path(L"a.txt"));
    EXPECT_EQ(ini_get_string({L"SET", L"FILEGROUP"}), L"work");
}

TEST_F(FileGroups, AGroupOfNothingLeavesABlankDocument) {
    ASSERT_EQ(run(L"[e .list]"), L"");
    ASSERT_EQ(run(L"[filegroup.save empty]"), L"");
    const std::wstring file = user_path(L"filegroup\\empty.fg");
    EXPECT_EQ(group_value(file, L"COUNT"), L"(none)");
    EXPECT_EQ(IniFile(file).section_names(), std::vector<std::wstring>{L"FILEGROUP"});
    ASSERT_EQ(run(L"[filegroup.load empty]"), L"");
    EXPECT_FALSE(gExitDone);
    EXPECT_EQ(gDocumentCount, 1);
    EXPECT_EQ(current_name(), L"NONAME");
}

TEST_F(FileGroups, LoadingAsksFirstAndACancelKeepsEverything) {
    open(L"a.txt", kLines);
    mark_modified(*gCurrentDocument);
    define(L"closeask", L"[test.press 2]");
    ASSERT_EQ(run(L"[filegroup.load]"), L"");
    EXPECT_EQ(current_name(), L"a.txt");
    EXPECT_TRUE(gCurrentDocument->modified);
}

TEST_F(FileGroups, TheEndSavesTheGroupOnlyWithTheBarShownAndNoUserProfile) {
    open_at(L"a.txt", L"[line 2]");
    gAutoLoadGroup = true;
    gStartupFileGroup = L"atend";
    const std::wstring file = user_path(L"filegroup\\atend.fg");
    {
        const ScopedValue userProfile(gProgramArguments.userProfile, std::wstring(L"mine.pro"));
        ASSERT_TRUE(confirm_close_all());
    }
    ShowWindow(gFileNameBar, SW_HIDE);
    ASSERT_TRUE(confirm_close_all());
    ShowWindow(gFileNameBar, SW_SHOWNA);
    EXPECT_EQ(group_value(file, L"FILE1"), L"(none)");
    ASSERT_TRUE(confirm_close_all());
    EXPECT_EQ(group_value(file, L"FILE1"), path(L"a.txt"));
}

} // namespace
