#include "StdLib/path.h"
#include "docstore/browse/folder_picker.h"
#include "docstore/browse/listing_test.h"
#include "docstore/browse/marks.h"
#include "docstore/browse/top_dir.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"

namespace {

std::wstring title() {
    return std::wstring(line_text(*gCurrentDocument, 0));
}

std::wstring cursor_name() {
    return entry_name_field(gLineBuf, listing_layout());
}

using Navigation = Listing;

TEST_F(Navigation, DownAndUpGoBackToTheEntryThatWasEntered) {
    make({{L"sub\\", 0}, {L"sub\\inner folder\\", 0}, {L"z.txt", 1}});
    list();
    go_to(L"sub");
    EXPECT_EQ(run(L"[dir.down]"), L"");
    EXPECT_TRUE(title().starts_with(folder_ + L"sub\\　")) << printable(title());
    go_to(L"inner folder");
    EXPECT_EQ(run(L"[dir.down][dir.up]"), L"");
    EXPECT_EQ(cursor_name(), L"inner folder");
    EXPECT_EQ(run(L"[dir.up]"), L"");
    EXPECT_TRUE(title().starts_with(folder_ + L"　")) << printable(title());
    EXPECT_EQ(cursor_name(), L"sub");
    // Without a history, up is the parent, with the cursor on the folder that was left.
    run(concat(L"[dir ", folder_, L"sub]"));
    EXPECT_EQ(run(L"[dir.up]"), L"");
    EXPECT_TRUE(title().starts_with(folder_ + L"　"));
    EXPECT_EQ(cursor_name(), L"sub");
    // ".." goes up too, and a file is no place to go down to.
    go_to(L"z.txt");
    EXPECT_EQ(run(L"[dir.down]"), L"");
    EXPECT_TRUE(title().starts_with(folder_ + L"　"));
    go_to(L"..");
    EXPECT_EQ(run(L"[dir.down]"), L"");
    EXPECT_TRUE(title().starts_with(std::wstring(folder_of(path(L"list"))) + L"\\　")) << printable(title());
}

TEST_F(Navigation, AboveTheRootsAreTheDrives) {
    const std::wstring drive = path(L"").substr(0, 3);
    EXPECT_EQ(run(concat(L"[dir ", drive, L"]")), L"");
    EXPECT_EQ(value(L"%IsTopDir"), L"0");
    EXPECT_EQ(run(L"[dir.up]"), L"");
    EXPECT_EQ(value(L"%IsTopDir"), L"1");
    EXPECT_EQ(title(), L"<桌面>");
    EXPECT_EQ(std::wstring(line_text(*gCurrentDocument, 1)), L"<我的文件>");
    EXPECT_TRUE(path_exists(join_path(gTempDir, kTopDirFileName)));
    // Into the drive, into a folder, and up twice: the root, then the drives again.
    Document& top = *gCurrentDocument;
    LineNo driveLineNo = 0;
    while (driveLineNo < top.totalLines && !line_text(top, driveLineNo).starts_with(drive.substr(0, 2)))
        ++driveLineNo;
    ASSERT_LT(driveLineNo, top.totalLines);
    run(concat(L"[line ", std::to_wstring(driveLineNo + 1), L"]"));
    EXPECT_EQ(value(L"%DirFullName"), drive.substr(0, 2));
    EXPECT_EQ(run(L"[dir.down]"), L"");
    EXPECT_TRUE(title().starts_with(drive)) << printable(title());
    const std::wstring first(file_name_of(trim_end(folder_of(path(L"")).substr(0, path(L"").find(L'\\', 3)), L"\\")));
    go_to(first);
    EXPECT_EQ(run(L"[dir.down][dir.up]"), L"");
    EXPECT_TRUE(title().starts_with(drive));
    EXPECT_EQ(cursor_name(), first);
    EXPECT_EQ(run(L"[dir.up]"), L"");
    EXPECT_EQ(value(L"%IsTopDir"), L"1");
    EXPECT_EQ(gCurrentDocument->currentLineNo, driveLineNo);
    // It has no descriptions to save, and no file of its own.
    const ScopedValue typed(gTypedCommand, true);
    EXPECT_EQ(run(L"[save]"), L"File/CannotSaveInternal");
    EXPECT_EQ(value(L"%Error"), L"1");
    // Quitting the view lets the next one look at the drives again.
    EXPECT_EQ(run(L"[q]"), L"");
    EXPECT_FALSE(path_exists(join_path(gTempDir, kTopDirFileName)));
    EXPECT_EQ(run(L"[dir \\\\]"), L"");
    EXPECT_EQ(value(L"%IsTopDir"), L"1");
    // Desktop and Documents are folders like any other: up from them is their parent.
    for (const auto& [lineNo, folder] : {std::pair{1, gDesktopDir}, std::pair{2, gDocumentsDir}})
        for (const std::wstring_view command : {L"[dir.load]", L"[dir.down]"}) {
            run(L"[dir \\\\]");
            run(concat(L"[line ", std::to_wstring(lineNo), L"]", command));
            EXPECT_TRUE(title().starts_with(folder + L"\\　")) << printable(command) << printable(title());
            EXPECT_EQ(run(L"[dir.up]"), L"");
            EXPECT_TRUE(title().starts_with(std::wstring(folder_of(folder)) + L"\\　")) << printable(title());
        }
    run(L"[q]");
}

TEST_F(Navigation, AShareIsNamedUnderItsServer) {
    const std::wstring view = L"<桌面>\r\n<我的文件>\r\n\r\n\\\\SERVER\r\n  \\share1\r\n";
    write_file(join_path(gTempDir, kTopDirFileName), "\xFF\xFE" + encode(view, kCodePageUtf16Le));
    EXPECT_EQ(run(L"[dir \\\\][line 5]"), L"");
    EXPECT_EQ(value(L"%DirFullName") + L',' + value(L"%DirShortName"), LR"(\\SERVER\share1,\share1)");
    run(L"[line 4]");
    EXPECT_EQ(value(L"%DirFullName"), LR"(\\SERVER)");
    run(L"[q]");
}

TEST_F(Navigation, TypingTheStartOfANameGoesToIt) {
    make({{L"ab1", 1}, {L"ab2", 1}, {L"ac", 1}, {L"b1", 1}, {L"b2", 1}});
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"ab", L"ab1"},  {L"aa", L"ab2"}, {L"abb", L"b1"}, {L"ac", L"ac"},
        {L"ab/", L"ab2"}, {L"bb", L"b2"},  {L"bbb", L"b2"}, {L"x", L".."},
    };
    for (const auto& [typed, name] : cases) {
        list();
        type(typed);
        EXPECT_EQ(cursor_name(), name) << printable(typed);
        EXPECT_EQ(gCurrentDocument->charIndex, 0) << printable(typed);
    }
    // A blank typed first takes the listed folder for the current one; a second is typed.
    run(L"[cd \\]");
    list();
    type(L" ");
    EXPECT_EQ(current_folder(), path(L"list"));
    EXPECT_EQ(status_text(), path(L"list"));
    type(L" ");
    EXPECT_EQ(gCurrentDocument->charIndex, 1);
    // While FOLLOWPATH is on the listing stays fresh, so a blank still takes its folder once it is off.
    run(L"[cd \\]");
    list();
    {
        const ScopedValue follow(gFollowPath, true);
        type(L"b");
        EXPECT_EQ(cursor_name(), L"b1");
        run(L"[line 1]");
    }
    type(L" ");
    EXPECT_EQ(current_folder(), path(L"list"));
    EXPECT_EQ(gCurrentDocument->charIndex, 0);
}

// Files sent to the recycle bin are simply deleted here, and their names noted.
std::vector<std::wstring> gRecycled;

bool delete_for_test(std::span<const std::wstring> paths) {
    for (const std::wstring& path : paths) {
        gRecycled.push_back(path);
        if (!DeleteFileW(path.c_str()) && !RemoveDirectoryW(path.c_str()))
            return false;
    }
    return true;
}

TEST_F(Navigation, OnlyMarkedEntriesAreDeleted) {
    const ScopedValue recycling(gRecycleFiles, delete_for_test);
    gRecycled.clear();
    make({{L"甲 乙.txt", 1}, {L"x]y.txt", 1}, {L"100% x.txt", 1}, {L"keep", 1}, {L"sub\\", 0}});
    list();
    // Neither "\", "..", the title, the rule nor the "<TOP>" line can be marked.
    for (const LineNo lineNo : {0, 1, 2, 3, 4}) {
        run(concat(L"[line ", std::to_wstring(lineNo + 1), L"][dir.mark]"));
        EXPECT_EQ(value(L"%FirstDirMarkFile"), L"NULL") << lineNo;
    }
    for (const std::wstring_view name : {L"甲 乙.txt", L"keep", L"100% x.txt", L"x]y.txt", L"sub"}) {
        go_to(name);
        run(L"[dir.mark]");
    }
    go_to(L"keep");
    run(L"[dir.mark]");
    go_to(L"sub");
    run(L"[dir.mark]");
    EXPECT_EQ(value(L"%FirstDirMarkFile"), folder_ + L"100% x.txt");
    EXPECT_EQ(value(L"%NextDirMarkFile"), folder_ + L"x]y.txt");
    EXPECT_EQ(value(L"%NextDirMarkFile"), folder_ + L"甲 乙.txt");
    EXPECT_EQ(value(L"%NextDirMarkFile"), L"NULL");
    // A description typed and not yet saved stays through the deletion.
    go_to(L"keep");
    run(L"[end line]");
    type(L"note");
    EXPECT_EQ(run(L"[dir.delete]"), L"");
    EXPECT_EQ(value(L"%Error"), L"0");
    EXPECT_THAT(gRecycled, testing::ElementsAre(folder_ + L"100% x.txt", folder_ + L"x]y.txt", folder_ + L"甲 乙.txt"));
    EXPECT_THAT(names(), testing::ElementsAre(L"sub", L"keep"));
    EXPECT_EQ(description_of(L"keep"), L"note");
    EXPECT_EQ(cursor_name(), L"keep");
    EXPECT_EQ(value(L"%FirstDirMarkFile"), L"NULL");
    EXPECT_FALSE(gCurrentDocument->modified);
}

bool refuse_to_delete(std::span<const std::wstring>) {
    return false;
}

TEST_F(Navigation, AnEntryThatCouldNotBeDeletedStaysMarked) {
    const ScopedValue recycling(gRecycleFiles, refuse_to_delete);
    make({{L"a.txt", 1}, {L"b.txt", 1}});
    list();
    go_to(L"b.txt");
    run(L"[dir.mark]");
    EXPECT_EQ(run(L"[dir.delete]"), L"");
    EXPECT_EQ(value(L"%Error"), L"1");
    EXPECT_THAT(names(), testing::ElementsAre(L"a.txt", L"b.txt"));
    EXPECT_EQ(value(L"%FirstDirMarkFile"), folder_ + L"b.txt");
}

// Marking and deleting are not edits of the text: an undo neither unmarks behind the count's back nor brings back the
// lines of files that are gone.
TEST_F(Navigation, UndoLeavesMarksAndDeletedEntriesAlone) {
    const ScopedValue recycling(gRecycleFiles, delete_for_test);
    make({{L"a", 1}, {L"b", 1}, {L"c", 1}});
    list();
    for (const std::wstring_view name : {L"a", L"b"}) {
        go_to(name);
        run(L"[dir.mark]");
    }
    run(L"[undo]");
    EXPECT_EQ(file_name_of(value(L"%FirstDirMarkFile")), L"a");
    EXPECT_EQ(file_name_of(value(L"%NextDirMarkFile")), L"b");
    EXPECT_EQ(run(L"[dir.delete]"), L"");
    run(L"[undo]");
    EXPECT_THAT(names(), testing::ElementsAre(L"c"));
    EXPECT_EQ(value(L"%FirstDirMarkFile"), L"NULL");
}

TEST_F(Navigation, MarksRunFromTheLastMarkAndAreReset) {
    make({{L"a", 1}, {L"b", 1}, {L"c", 1}, {L"d", 1}});
    list();
    go_to(L"d");
    run(L"[dir.mark]");
    go_to(L"b");
    run(L"[dir.marks]");
    std::wstring marked;
    for (std::wstring file = value(L"%FirstDirMarkFile"); file != L"NULL"; file = value(L"%NextDirMarkFile"))
        marked += file_name_of(file);
    EXPECT_EQ(marked, L"bcd");
    EXPECT_EQ(cursor_name(), L"b");
    run(L"[e .MEMORY_DIR][dir.reset]");
    EXPECT_EQ(gCurrentDocument->fileName, L".MEMORY_DIR");
    run(L"[e .DIR]");
    EXPECT_EQ(value(L"%FirstDirMarkFile"), L"NULL");
    EXPECT_FALSE(contains(text(), kMarkCell));
}

TEST_F(Navigation, TheShippedKeysOpenMarkAndGoUp) {
    make({{L"sub\\", 0}, {L"sub\\a b.txt", 1}, {L"sub\\c", 1}});
    list();
    go_to(L"sub");
    press(L"enter");
    EXPECT_TRUE(title().starts_with(folder_ + L"sub\\　"));
    go_to(L"a b.txt");
    press(L"ins");
    EXPECT_EQ(cursor_name(), L"c");
    EXPECT_EQ(value(L"%FirstDirMarkFile"), folder_ + L"sub\\a b.txt");
    go_to(L"a b.txt");
    press(L"enter");
    EXPECT_EQ(gCurrentDocument->fileName, folder_ + L"sub\\a b.txt");
    run(L"[e .DIR][begin line]");
    press(L"backspace");
    EXPECT_EQ(cursor_name(), L"sub");
    // The button lists the folder of the current file, whatever its name holds.
    make({{L"odd ]% name\\", 0}, {L"odd ]% name\\f.txt", 1}});
    open(folder_ + L"odd ]% name\\f.txt", "f");
    EXPECT_EQ(run(L"[dir_of_file]"), L"");
    EXPECT_TRUE(title().starts_with(folder_ + L"odd ]% name\\　")) << printable(title());
}

TEST_F(Navigation, MdirListsTheOpenDocuments) {
    open(L"長名字的文件.txt", "甲乙");
    open(L"b.txt", "1\n2\n");
    set_text(L"changed");
    gCurrentDocument->modified = true;
    EXPECT_EQ(run(L"[mdir]"), L"");
    EXPECT_EQ(gCurrentDocument->fileName, L".MEMORY_DIR");
    const int width = display_width(path(L"長名字的文件.txt"));
    std::vector<std::wstring> lines;
    for (const std::wstring_view line : line_texts(*gCurrentDocument, 0, gCurrentDocument->totalLines))
        lines.emplace_back(line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], std::wstring(width + 2, L'=') + L" ============ ==========");
    EXPECT_EQ(display_width(lines[0].substr(0, lines[0].find(L"字元數"))), width + 1);
    const std::wstring modified =
        concat(path(L"b.txt"), std::wstring(width + 1 - path(L"b.txt").size(), L' '), L"* 7            1");
    EXPECT_THAT(lines, testing::Contains(modified));
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::StartsWith(std::wstring(L".MEMORY_DIR")))));
    for (LineNo lineNo = 2; lineNo < gCurrentDocument->totalLines; ++lineNo)
        if (line_text(*gCurrentDocument, lineNo).starts_with(path(L"長名字的文件.txt")))
            run(concat(L"[line ", std::to_wstring(lineNo + 1), L"]"));
    press(L"enter");
    EXPECT_EQ(gCurrentDocument->fileName, path(L"長名字的文件.txt"));
}

TEST_F(Navigation, FoldersAreChangedMadeAndRemoved) {
    // %Error after md and rd; cd leaves a key.
    const std::tuple<std::wstring_view, std::wstring_view, std::wstring_view> cases[] = {
        {L"[md new folder]", L"", L"0"},
        {L"[md new folder]", L"", L"1"},
        {L"[cd new folder][md inner]", L"", L"0"},
        {L"[cd missing]", L"File/DriverDirNotFound", L"0"},
        {L"[rd inner][cd ..][rd new folder]", L"", L"0"},
        {L"[rd new folder]", L"", L"1"},
    };
    const std::wstring start = current_folder();
    for (const auto& [macro, error, failed] : cases) {
        EXPECT_EQ(run(macro), error) << printable(macro);
        EXPECT_EQ(value(L"%Error"), failed) << printable(macro);
    }
    EXPECT_EQ(current_folder(), start);
    EXPECT_EQ(status_text(), start);
}

// The browser opens where it was asked to, and a cancel leaves "NULL".
std::vector<std::wstring> gPickerStarts;
std::optional<std::wstring> gPicked;

std::optional<std::wstring> pick_for_test(const std::wstring& start) {
    gPickerStarts.push_back(start);
    return gPicked;
}

TEST_F(Navigation, SystemdirLeavesTheChosenFolderInString) {
    const ScopedValue picking(gPickFolder, pick_for_test);
    gPickerStarts.clear();
    gPicked = L"C:\\chosen ]% folder";
    EXPECT_EQ(run(L"[systemdir][%s1=%String][systemdir D:\\a b][systemdir .]"), L"");
    EXPECT_EQ(value(L"%s1"), L"C:\\chosen ]% folder");
    gPicked.reset();
    EXPECT_EQ(run(L"[systemdir]"), L"");
    EXPECT_EQ(value(L"%String"), L"NULL");
    EXPECT_THAT(gPickerStarts,
                testing::ElementsAre(current_folder(), L"D:\\a b", L"C:\\chosen ]% folder", current_folder()));
}

TEST_F(Navigation, SortingAListingLeavesItsHeadingsInPlace) {
    make({{L"b", 1}, {L"a", 1}, {L"c", 1}});
    list(L"*.*");
    run(L"[sort /D]");
    EXPECT_THAT(names(), testing::ElementsAre(L"c", L"b", L"a"));
    EXPECT_TRUE(title().starts_with(folder_));
    EXPECT_TRUE(line_text(*gCurrentDocument, 2).starts_with(L"\\\\"));
}

TEST(TopDir, SizesAreShownInTheirUnits) {
    const std::pair<std::int64_t, std::wstring_view> cases[] = {
        {512, L" 512 KB"},    {1023, L"1023 KB"}, {1536, L"1.5 MB"},
        {204800, L" 200 MB"}, {10240, L"10 MB"},  {3145728, L"3.00 GB"},
    };
    for (const auto& [kb, text] : cases)
        EXPECT_EQ(format_size_kb(kb), text) << kb;
}

} // namespace
