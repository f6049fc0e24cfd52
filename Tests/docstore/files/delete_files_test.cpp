#include "docstore/files/files_test.h"

#include "docstore/files/delete_files.h"

namespace {

struct Recycled {
    std::wstring path;
    bool ask = false;
};
std::vector<Recycled> gRecycled;

// The host's recycle bin would keep what the tests throw away.
bool recycle_stand_in(const std::wstring& fullPath, bool ask) {
    gRecycled.push_back({fullPath, ask});
    return DeleteFileW(fullPath.c_str()) || RemoveDirectoryW(fullPath.c_str());
}

class DeleteFiles : public FilesTest {
protected:
    DeleteFiles() { gRecycled.clear(); }
    const ScopedValue<decltype(gRecycleCall)> recycleBin{gRecycleCall, recycle_stand_in};
};

TEST_F(DeleteFiles, DelDeletesAFileAndRecyclesAFolder) {
    write_file(L"a][b %Line.txt", "x");
    write_file(L"plain.txt", "x");
    CreateDirectoryW(path(L"folder").c_str(), nullptr);
    const ScopedValue user(gTypedCommand, true);
    EXPECT_TRUE(call_command(L"del", {path(L"a][b %Line.txt")}));
    EXPECT_EQ(gInfoKey, L"File/DeleteOK");
    EXPECT_EQ(run(L"[erase plain.txt]"), L"");
    EXPECT_EQ(run(L"[del folder]"), L"");
    EXPECT_EQ(gInfoKey, L"File/XDeleteOK");
    EXPECT_EQ(gError, 0);
    EXPECT_FALSE(path_exists(path(L"a][b %Line.txt")) || path_exists(path(L"plain.txt")) ||
                 path_exists(path(L"folder")));
    ASSERT_EQ(gRecycled.size(), 1u);
    EXPECT_EQ(gRecycled[0].path, path(L"folder"));
    EXPECT_FALSE(gRecycled[0].ask);
}

TEST_F(DeleteFiles, XdelRecyclesAndSlashQAsksFirst) {
    write_file(L"keep me.txt", "x");
    write_file(L"gone.txt", "x");
    expect_box(IDCANCEL);
    EXPECT_EQ(run(L"[del /q keep me.txt]"), L"");
    EXPECT_EQ(gError, 1);
    EXPECT_TRUE(path_exists(path(L"keep me.txt")));
    expect_box(IDOK);
    EXPECT_EQ(run(L"[del /Q \"keep me.txt\"]"), L"");
    EXPECT_EQ(gError, 0);
    EXPECT_FALSE(path_exists(path(L"keep me.txt")));
    EXPECT_EQ(run(L"[xdel /q gone.txt]"), L"");
    EXPECT_FALSE(path_exists(path(L"gone.txt")));
    ASSERT_EQ(gRecycled.size(), 1u);
    EXPECT_TRUE(gRecycled[0].ask);
}

TEST_F(DeleteFiles, AFailureSetsErrorAndTellsOnlyAUser) {
    // A file that cannot be deleted is only a notice; a missing name is an error.
    const struct {
        std::wstring_view macro, errorKey, infoKey;
    } cases[] = {
        {L"[del missing.txt]", L"", L"File/NotFoundOrDeleteError"},
        {L"[xdel missing.txt]", L"", L""},
        {L"[del]", L"File/NameError", L""},
        {L"[del /q]", L"File/NameError", L""},
    };
    for (const auto& [macro, errorKey, infoKey] : cases)
        for (const bool typed : {false, true}) {
            const ScopedValue user(gTypedCommand, typed);
            gInfoKey = {};
            EXPECT_EQ(run(macro), typed ? errorKey : L"") << printable(macro);
            EXPECT_EQ(gInfoKey, typed ? infoKey : L"") << printable(macro);
            EXPECT_EQ(gError, 1) << printable(macro);
        }
}

} // namespace
