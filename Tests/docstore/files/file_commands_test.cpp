#include "docstore/files/files_test.h"

#include "docstore/settings/folders.h"

using namespace std::literals;

namespace {

using FileCommands = FilesTest;

TEST_F(FileCommands, CopyMoveAndRenameDoTheirWork) {
    CreateDirectoryW(L"sub", nullptr);
    open(L"a.txt", "A");
    EXPECT_EQ(run(LR"([copy . sub][move sub\a.txt b.txt][rename b.txt sub\c.txt][copy sub\c.txt .])"), L"");
    EXPECT_EQ(gInfoKey, L"File/CopyOK");
    EXPECT_EQ(gError, 0);
    EXPECT_EQ(read_file(L"c.txt"), "A");
    EXPECT_FALSE(path_exists(L"sub\\a.txt") || path_exists(L"b.txt"));
}

TEST_F(FileCommands, AFailureKeepsTheSourceAndTellsOnlyAUser) {
    write_file(L"a.txt", "A");
    write_file(L"b.txt", "B");
    const KernelHandle undeletable = lock(L"b.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[copy missing x]", L"File/CopyError"},       {L"[move a.txt missing\\]", L"File/MoveError"},
        {L"[move a.txt .]", L"File/MoveError"},         {L"[move b.txt c.txt]", L"File/MoveError"},
        {L"[rename missing x]", L"File/RenameNoEntry"}, {L"[rename a.txt b.txt]", L"File/RenameExist"},
        {L"[insert missing]", L"File/NameError"},
    };
    for (const auto& [macro, key] : cases)
        for (const bool typed : {false, true}) {
            const ScopedValue user(gTypedCommand, typed);
            EXPECT_EQ(run(macro), typed ? key : L"") << printable(macro);
            EXPECT_EQ(gError, 1) << printable(macro);
        }
    EXPECT_EQ(read_file(L"a.txt"), "A");
    for (const auto* macro : {L"[copy a]", L"[move a b c]", L"[rename]", L"[existtxt]", L"[insert]"})
        EXPECT_EQ(run(macro), L"Process/SyntaxError") << printable(macro);
}

TEST_F(FileCommands, ExistTellsWhereAFileWasFound) {
    write_file(user_path(L"personal.txt"), "x");
    open(L"open one.txt", "x");
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"open one.txt", L"111"}, {L"personal.txt", L"110"}, {L".\\personal.txt", L"000"},
        {L"cmd.exe", L"010"},      {L"missing", L"000"},      {L"", L"000"},
    };
    for (const auto& [name, flags] : cases) {
        run(concat(L"[exist ", name, L"]"));
        EXPECT_EQ(value(L"%Exist") + value(L"%PathExist") + value(L"%InMemory"), flags) << printable(name);
    }
}

TEST_F(FileCommands, ExisttxtPassesOnlyText) {
    for (const auto& [bytes, exists] : {std::pair{"text"sv, L"1"}, {""sv, L"0"}, {"some text\0and more"sv, L"0"}}) {
        write_file(L"a", bytes);
        run(L"[existtxt a]");
        EXPECT_EQ(value(L"%Exist"), exists);
    }
}

TEST_F(FileCommands, InsertClosesOnlyWhatItOpened) {
    write_file(L"closed.txt", "1\n2\n");
    write_file(L"binary", "some text\0and more"sv);
    open(L"open.txt", "on disk");
    set_text(L"edited");
    open(L"a.txt", "top\nbottom\n");
    expect_box(IDNO);
    EXPECT_EQ(run(L"[insert closed.txt][insert binary][insert open.txt]"), L"");
    EXPECT_EQ(text(), L"top\nedited\n1\n2\nbottom");
    EXPECT_EQ(gCurrentDocument->currentLineNo, 0);
    EXPECT_EQ(gDocumentCount, 3);
    run(L"[last edit][insert open.txt]");
    EXPECT_EQ(text(), L"edited\nedited");
}

} // namespace
