#include "docstore/settings/user_folder.h"

#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "support/editor_test.h"

namespace {

class PersonalFolder : public EditorTest {
protected:
    PersonalFolder() {
        gProgramDir = path(L"program");
        gUserDir = path(L"mine");
        write_file(L"program\\QX.ini", "[SET]\r\nSeeded=1\r\n");
        write_file(L"program\\table\\a.tab", "table");
        write_file(L"program\\table\\deeper\\b.tab", "");
    }
};

TEST_F(PersonalFolder, IsSeededOnceAndThenOnlyRenamesOldFiles) {
    write_file(L"program\\dir.doc", "descriptions");
    EXPECT_EQ(make_user_folder(), UserFolder::Made);
    EXPECT_EQ(read_file(L"mine\\table\\a.tab"), "table");
    EXPECT_FALSE(path_exists(path(L"mine\\table\\deeper")));
    EXPECT_TRUE(is_existing_folder(path(L"mine\\template")));
    EXPECT_EQ(read_file(L"program\\descript.ion"), "descriptions");

    write_file(L"mine\\table\\a.tab", "changed");
    write_file(L"mine\\my.m2d", "old menu");
    write_file(L"mine\\Files.ini", "old log");
    write_file(L"mine\\Files.log", "new log");
    EXPECT_EQ(make_user_folder(), UserFolder::Existed);
    EXPECT_EQ(read_file(L"mine\\table\\a.tab"), "changed");
    EXPECT_EQ(read_file(L"mine\\my.menu"), "old menu");
    EXPECT_EQ(read_file(L"mine\\Files.log"), "new log");
}

TEST_F(PersonalFolder, FallsBackToTheProgramFolderAtEveryStart) {
    for (const UserFolder expected : {UserFolder::Made, UserFolder::Existed}) {
        gUserDir = path(L"missing\\mine");
        EXPECT_EQ(make_user_folder(), expected);
        EXPECT_EQ(gUserDir, path(L"program\\MyQxFiles"));
        EXPECT_EQ(ini_get_int({L"SET", L"Seeded"}, 0) + ini_get_int({L"System", L"MyFilesEX"}, 0), 2);
    }
    gUserDir = gProgramDir = path(L"missing\\too");
    EXPECT_EQ(make_user_folder(), UserFolder::Failed);
}

} // namespace
