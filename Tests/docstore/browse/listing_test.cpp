#include "docstore/browse/listing_test.h"
#include "screen/app/environment.h"

using namespace std::literals;

namespace {

TEST_F(Listing, WithoutTheTopLineEntriesBeginUnderTheRule) {
    make({{L"a.txt", 1}});
    set_option(L"DIRTOP", L"OFF");
    const ScopeExit topAgain([] { gDirTop = true; });
    list();
    EXPECT_EQ(listing_layout().firstEntryLineNo, 2);
    EXPECT_TRUE(line_text(*gCurrentDocument, 2).starts_with(L". "));
    EXPECT_TRUE(line_text(*gCurrentDocument, 4).starts_with(L"a.txt "));
    run(L"[line 5][dir.mark]");
    EXPECT_EQ(value(L"%FirstDirMarkFile"), folder_ + L"a.txt");
}

TEST_F(Listing, EachEntryStandsInItsColumns) {
    make({{L"中文字", 5}, {L"twelve_chars", 1234567}, {L"sub\\", 0}, {L"a b.txt", 0}});
    // Wine keeps the hidden flag in an extended attribute, which only root may write on a read-only file.
    SetFileAttributesW((folder_ + L"a b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((folder_ + L"a b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(list(), L"");
    EXPECT_EQ(gCurrentDocument->fileName, L".DIR");
    EXPECT_FALSE(gCurrentDocument->modified);
    EXPECT_EQ(listing_layout().nameColumns, 12);
    const std::wstring_view title = line_text(*gCurrentDocument, 0);
    EXPECT_TRUE(title.starts_with(folder_ + L"　　3 個檔案，1 個資料夾，共 1234572 位元組")) << printable(title);
    EXPECT_TRUE(line_text(*gCurrentDocument, 1).starts_with(L"============ ========== ================= ="));
    EXPECT_EQ(line_text(*gCurrentDocument, 2), L"\\\\           <TOP>      0000/00/00 00:00A 我的電腦：所有磁碟機");
    EXPECT_THAT(entries(), testing::ElementsAre(L"sub          <DIR>      2024/03/05 02:07P\x7f",
                                                L"a b.txt               0 2024/03/05   <HR>\x7f",
                                                L"twelve_chars    1234567 2024/03/05 02:07P\x7f",
                                                L"中文字                5 2024/03/05 02:07P\x7f"));
    EXPECT_TRUE(line_text(*gCurrentDocument, 3).starts_with(L"\\ "));
    EXPECT_TRUE(line_text(*gCurrentDocument, 4).starts_with(L".. "));
    EXPECT_EQ(gCurrentDocument->currentLineNo, 4) << "on ..";
    SetFileAttributesW((folder_ + L"a b.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Listing, APatternChoosesAndOrdersTheEntries) {
    make({{L"b.txt", 1}, {L"A.txt", 1}, {L"c.log", 1}, {L"noext", 1}, {L"Z\\", 0}, {L"y\\", 0}});
    const std::pair<std::wstring_view, std::vector<std::wstring>> cases[] = {
        {L"", {L"y", L"Z", L"A.txt", L"b.txt", L"c.log", L"noext"}},
        {L"*.txt", {L"A.txt", L"b.txt"}},
        {L"*.", {L"y", L"Z", L"noext"}},
        {L"c*", {L"c.log"}},
    };
    for (const auto& [pattern, expected] : cases) {
        ASSERT_EQ(list(pattern), L"") << printable(pattern);
        EXPECT_EQ(names(), expected) << printable(pattern);
    }
    // On a listing a bare pattern is taken in its folder, and nothing found leaves the listing as it was.
    list();
    EXPECT_EQ(run(L"[dir .log]"), L"");
    EXPECT_THAT(names(), testing::ElementsAre(L"c.log"));
    EXPECT_EQ(run(L"[dir *.none]"), L"File/NameError");
    EXPECT_THAT(names(), testing::ElementsAre(L"c.log"));
    EXPECT_EQ(run(L"[redir]"), L"");
    EXPECT_THAT(names(), testing::ElementsAre(L"c.log"));
}

// The edit bar's buttons order a listing's files by date, newest first, under its folders, and by name again.
TEST_F(Listing, TheSortButtonsOrderTheFilesByDateOrName) {
    make({{L"a.txt", 1}, {L"b.txt", 1}, {L"c.txt", 1}, {L"d.txt", 1}, {L"y\\", 0}, {L"z\\", 0}});
    const std::pair<std::wstring_view, WORD> days[] = {{L"a.txt", 2}, {L"b.txt", 9}, {L"c.txt", 1}, {L"d.txt", 5}};
    for (const auto& [name, day] : days) {
        SYSTEMTIME universal{.wYear = 2023, .wMonth = 7, .wDay = day, .wHour = 12};
        FILETIME time{};
        SystemTimeToFileTime(&universal, &time);
        const KernelHandle file(CreateFileW((folder_ + std::wstring(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        SetFileTime(file.get(), &time, &time, &time);
    }
    list();
    EXPECT_EQ(run(L"[icon_dir_sortbydate]"), L"");
    EXPECT_THAT(names(), testing::ElementsAre(L"y", L"z", L"b.txt", L"d.txt", L"a.txt", L"c.txt"));
    EXPECT_EQ(value(L"%DirFileName"), L"b");
    EXPECT_EQ(run(L"[icon_dir_sortbyname]"), L"");
    EXPECT_THAT(names(), testing::ElementsAre(L"y", L"z", L"a.txt", L"b.txt", L"c.txt", L"d.txt"));
    // A listing of folders alone has nothing to order, and text is no listing.
    EXPECT_EQ(run(concat(L"[dir ", folder_, L"*.]")), L"");
    EXPECT_EQ(run(L"[icon_dir_sortbydate]"), L"");
    EXPECT_THAT(names(), testing::ElementsAre(L"y", L"z"));
    run(L"[e note.txt]");
    set_text(L"b\na");
    EXPECT_EQ(run(L"[icon_dir_sortbydate][icon_dir_sortbyname]"), L"");
    EXPECT_EQ(text(), L"b\na");
}

TEST_F(Listing, TheExactNameOfAnEntryIsItsPath) {
    make({{L"a][dos x].txt", 1}, {L"100% Line.txt", 1}, {L"name 2", 1}, {L"漢字 檔名.txt", 1}});
    list();
    for (const std::wstring_view name : {L"a][dos x].txt", L"100% Line.txt", L"name 2", L"漢字 檔名.txt"}) {
        go_to(name);
        EXPECT_EQ(value(L"%DirFullName"), folder_ + std::wstring(name));
        EXPECT_EQ(value(L"%DirShortName"), name);
        EXPECT_EQ(run(L"[dir.load]"), L"");
        EXPECT_EQ(gCurrentDocument->fileName, folder_ + std::wstring(name));
        EXPECT_EQ(text(), L"x");
        run(L"[e .DIR]");
    }
}

TEST_F(Listing, EntryVariablesTellOfTheCursorLine) {
    make({{L".hidden", 1}, {L"plain", 1}, {L"two.dots.txt", 1}, {L"sub\\", 0}});
    list();
    const std::tuple<std::wstring_view, std::wstring_view, std::wstring_view, std::wstring_view> cases[] = {
        {L".hidden", L".hidden", L"hidden", L"0"},
        {L"plain", L"plain", L"", L"0"},
        {L"two.dots.txt", L"two.dots", L"txt", L"0"},
        {L"sub", L"sub", L"", L"1"},
    };
    for (const auto& [name, stem, extension, isFolder] : cases) {
        go_to(name);
        EXPECT_EQ(value(L"%DirFileName"), stem) << printable(name);
        EXPECT_EQ(value(L"%DirFileExt"), extension) << printable(name);
        EXPECT_EQ(value(L"%IsSubDir"), isFolder) << printable(name);
        EXPECT_EQ(value(L"%DirFileDate"), L"2024/03/05");
        EXPECT_EQ(value(L"%DirFileDateTime"), L"2024/03/05 14:07:00");
    }
    EXPECT_EQ(value(L"%IsDir") + value(L"%IsList") + value(L"%IsTopDir"), L"110");
    run(L"[line 1]");
    EXPECT_EQ(value(L"%DirFullName"), L"");
    // The "<TOP>" line stands for the drives, and opening it shows them.
    run(L"[line 3]");
    EXPECT_EQ(value(L"%DirFullName") + L',' + value(L"%DirShortName"), LR"(\\,\\)");
    EXPECT_EQ(run(L"[dir.load]"), L"");
    EXPECT_EQ(value(L"%IsTopDir"), L"1");
    run(L"[q][dir " + folder_ + L"]");
    // A listing kept under the name ".RENAME", in any case, is read as one.
    go_to(L"plain");
    EXPECT_EQ(run(L"[n .rename]"), L"");
    EXPECT_EQ(value(L"%DirShortName"), L"plain");
    run(L"[new]");
    EXPECT_EQ(value(L"%IsDir") + value(L"%IsList") + value(L"%DirFullName"), L"00");
}

TEST_F(Listing, DirGetarrayFillsTheFileNameArray) {
    make({{L"one.txt", 1}, {L"two.txt", 1}, {L"skip.log", 1}, {L"sub\\", 0}, {L"noext", 1}});
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"*.", L"noext,sub,NULL,NULL"},
        {L"*.txt /noext", L"one,two,NULL,NULL"},
        {L"*.txt /FULLNAME", L"%sone.txt,%stwo.txt,NULL,NULL"},
        {L"*.log", L"skip.log,NULL,NULL,NULL"},
        {L"*.none", L"NULL,NULL,NULL,NULL"},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(run(concat(L"[dir.getarray ", folder_, arguments, L"]")), L"");
        EXPECT_EQ(value(L"%DirFiles1") + L',' + value(L"%DirFiles2") + L',' + value(L"%DirFiles3") + L',' +
                      value(L"%DirFiles0"),
                  replace_all(expected, L"%s", folder_))
            << printable(arguments);
    }
    EXPECT_EQ(run(L"[dir.getarray]"), L"Process/SyntaxError");
    EXPECT_EQ(run(L"[dir.getarray *.* /fullpath]"), L"Process/SyntaxError");
    EXPECT_EQ(value(L"%DirFiles1"), L"NULL");
}

TEST_F(Listing, DescriptionsAreShownAndSavedBack) {
    make({{L"a.txt", 1}, {L"b c.txt", 1}, {L"中.txt", 1}, {L"d.log", 1}});
    // Big5 with CR LF, as another program wrote it: a quoted name, a name in any case, a line for a missing file.
    write_file(folder_ + L"dir.doc", "A.TXT first\r\n\"b c.txt\" second\r\n\xa4\xa4.txt \xa4\xa4\xa4\xe5\r\n"
                                     "gone.txt kept\r\n");
    list();
    EXPECT_EQ(description_of(L"a.txt"), L"first");
    EXPECT_EQ(description_of(L"b c.txt"), L"second");
    EXPECT_EQ(description_of(L"中.txt"), L"中文");
    go_to(L"d.log");
    run(L"[end line]");
    type(L"new one");
    go_to(L"a.txt");
    run(L"[end line][rubout][rubout][rubout][rubout][rubout]");
    EXPECT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(run(L"[redir]"), L"");
    EXPECT_EQ(description_of(L"a.txt"), L"");
    EXPECT_EQ(description_of(L"b c.txt"), L"second");
    EXPECT_EQ(description_of(L"d.log"), L"new one");
    EXPECT_EQ(description_of(L"中.txt"), L"中文");
    // The whole folder was listed, so the line of a file that is gone goes too.
    EXPECT_EQ(read_file(folder_ + L"dir.doc"), "\xff\xfe"s +
                                                   "\"\0b\0 \0c\0.\0t\0x\0t\0\"\0 \0s\0e\0c\0o\0n\0d\0\r\0\n\0"
                                                   "d\0.\0l\0o\0g\0 \0n\0e\0w\0 \0o\0n\0e\0\r\0\n\0"
                                                   "-N.\0t\0x\0t\0 \0-N\x87\x65\r\0\n\0"s);
}

TEST_F(Listing, APartialListingKeepsTheOtherDescriptions) {
    make({{L"a.txt", 1}, {L"b.txt", 1}, {L"c.log", 1}});
    write_file(folder_ + L"dir.doc", "a.txt one\r\nc.log three\r\nb.txt two\r\n");
    list(L"*.txt");
    go_to(L"b.txt");
    run(L"[end line]");
    type(L"!");
    EXPECT_EQ(run(L"[save]"), L"");
    list();
    EXPECT_EQ(description_of(L"a.txt"), L"one");
    EXPECT_EQ(description_of(L"b.txt"), L"two!");
    EXPECT_EQ(description_of(L"c.log"), L"three");
    EXPECT_FALSE(path_exists(folder_ + L"_dir.doc"));
    // Only "*.*" lists every file: "a*.*" is partial too.
    list(L"a*.*");
    go_to(L"a.txt");
    run(L"[end line]");
    type(L"?");
    EXPECT_EQ(run(L"[save]"), L"");
    list();
    EXPECT_EQ(description_of(L"a.txt"), L"one?");
    EXPECT_EQ(description_of(L"c.log"), L"three");
    // A listing without a description writes none, and deletes the file.
    write_file(folder_ + L"dir.doc", "");
    list();
    EXPECT_EQ(run(L"[save]"), L"");
    EXPECT_FALSE(path_exists(folder_ + L"dir.doc"));
}

TEST_F(Listing, ADescriptionFileIsChosenAndKeptAsItWas) {
    make({{L"a.txt", 1}});
    write_file(folder_ + L"dir.doc", "a.txt from dir.doc\r\n");
    write_file(folder_ + L"descript.ion", "a.txt from descript.ion\r\n");
    {
        // That edition always keeps its descriptions in "dir.doc".
        const ScopedValue edition(gEdition, Edition{.isOrlith = true});
        list();
        EXPECT_EQ(description_of(L"a.txt"), L"from dir.doc");
    }
    list();
    EXPECT_EQ(description_of(L"a.txt"), L"from descript.ion");
    EXPECT_EQ(run(L"[save]"), L"");
    EXPECT_TRUE(GetFileAttributesW((folder_ + L"descript.ion").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((folder_ + L"descript.ion").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((folder_ + L"descript.ion").c_str());

    // One that is not text is neither read nor written over.
    const std::string binary = "a.txt \0\1\2 binary"s;
    write_file(folder_ + L"dir.doc", binary);
    list();
    EXPECT_EQ(description_of(L"a.txt"), L"");
    run(L"[end line]");
    type(L"typed");
    EXPECT_EQ(run(L"[save]"), L"File/DirDocNotText");
    EXPECT_EQ(read_file(folder_ + L"dir.doc"), binary);
}

TEST_F(Listing, ConvertingMakesDirDocTheHiddenDescriptIon) {
    make({{L"a.txt", 1}});
    write_file(folder_ + L"dir.doc", "a.txt from dir.doc\r\n");
    list();
    ASSERT_EQ(run(L"[set dirdocname /CONVERT]"), L"");
    EXPECT_FALSE(path_exists(folder_ + L"dir.doc"));
    EXPECT_TRUE(GetFileAttributesW((folder_ + L"descript.ion").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(description_of(L"a.txt"), L"from dir.doc");
    EXPECT_EQ(gDirDocName, L"");

    // A descript.ion that is there already stays as it was, and so does dir.doc.
    write_file(folder_ + L"dir.doc", "a.txt newer\r\n");
    EXPECT_EQ(run(L"[set dirdocname /convert]"), L"File/RenameExist");
    EXPECT_EQ(read_file(folder_ + L"dir.doc"), "a.txt newer\r\n");
    SetFileAttributesW((folder_ + L"descript.ion").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((folder_ + L"descript.ion").c_str());
}

} // namespace
