#include "docstore/files/recent_files.h"

#include "docstore/files/files_test.h"
#include "docstore/settings/folders.h"
#include "support/editor_state.h"

namespace {

const KeptGlobals kKept(gRecentFiles, gRecentFilesChanged, gAutoPosition, gRecentClock);

int gSecond = 0;
std::wstring next_second() {
    const int second = gSecond++;
    return formatted(L"2026/03/14 09:%02d:%02d", second / 60, second % 60);
}

class RecentFiles : public FilesTest {
protected:
    RecentFiles() {
        gSecond = 0;
        gRecentClock = next_second;
        gRecentFiles.clear();
        gAutoPosition = true;
    }

    static std::wstring lines(int count) {
        std::wstring text;
        for (int line = 1; line <= count; ++line)
            text += std::to_wstring(line) + L'\n';
        return text;
    }
};

TEST_F(RecentFiles, LogLinesAreReadBackAsTheyWereWritten) {
    const std::tuple<std::wstring_view, std::optional<RecentFileEntry>> cases[] = {
        {L"12      4   2026/03/14 09:05:01 C:\\docs\\a b.txt",
         RecentFileEntry{12, 4, L"2026/03/14 09:05:01", L"C:\\docs\\a b.txt"}},
        {L"12      4   2026/03/14 09:05:01 \\\\server\\share\\a.txt",
         RecentFileEntry{12, 4, L"2026/03/14 09:05:01", L"\\\\server\\share\\a.txt"}},
        {L"0       -1  0000/00/00 00:00:00 D:\\x", RecentFileEntry{0, -1, L"0000/00/00 00:00:00", L"D:\\x"}},
        {L"no path here", std::nullopt},
        {L"\\", std::nullopt},
        {L"1 2 C:\\no-time.txt", std::nullopt},
    };
    // A path near the longest that the system allows makes a line longer than any path.
    const std::wstring longPath = concat(L"C:\\", std::wstring(240, L'長'), L".txt");
    const RecentFileEntry longEntry{7, 1, L"2026/03/14 09:05:01", longPath};
    EXPECT_EQ(parse_recent_line(recent_line(longEntry)), longEntry);
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(printable(line));
        const auto entry = parse_recent_line(line);
        EXPECT_EQ(entry, expected);
        if (entry) {
            EXPECT_EQ(parse_recent_line(recent_line(*entry)), entry);
        }
    }
}

TEST_F(RecentFiles, AFileOpensWhereItWasLeft) {
    write_file(L"a.txt", printable(lines(100)));
    write_file(L"short.txt", "1\r\n2\r\n3\r\n");
    gRecentFiles = {{50, 4, L"2026/01/01 00:00:00", path(L"A.TXT")},
                    {900, 9, L"2026/01/01 00:00:00", path(L"short.txt")}};
    ASSERT_NE(open_document(path(L"a.txt")), nullptr);
    EXPECT_EQ(value(L"%Line"), L"51");
    EXPECT_EQ(gCurrentDocument->row, 4);
    EXPECT_EQ(gLineBuf, L"51");
    ASSERT_NE(open_document(path(L"short.txt")), nullptr);
    EXPECT_EQ(value(L"%Line"), L"3");
    EXPECT_EQ(gCurrentDocument->row, 2);
    EXPECT_FALSE(gRecentFilesChanged);
}

TEST_F(RecentFiles, ANewFileTakesTheFrontAndTheOldestGoes) {
    for (int index = 0; index < kMaxRecentFiles; ++index)
        gRecentFiles.push_back(
            {0, 0, formatted(L"2025/01/01 00:00:%02d", 59 - index), formatted(L"C:\\%d.txt", index)});
    write_file(L"new.txt", "x");
    ASSERT_NE(open_document(path(L"new.txt")), nullptr);
    ASSERT_EQ(gRecentFiles.size(), std::size_t{kMaxRecentFiles});
    EXPECT_EQ(gRecentFiles.front().path, path(L"new.txt"));
    EXPECT_EQ(gRecentFiles.back().path, L"C:\\58.txt");
    EXPECT_TRUE(gRecentFilesChanged);

    // A save refreshes the entry and keeps the order by time.
    gRecentFiles.push_back({0, 0, L"2024/01/01 00:00:00", L"C:\\x.txt"});
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(gRecentFiles.front().path, path(L"new.txt"));
}

TEST_F(RecentFiles, SomeNamesAreNeverListed) {
    const std::tuple<std::wstring_view, bool> cases[] = {
        {L"C:\\docs\\a.txt", false},
        {L"\\\\server\\a.txt", false},
        {L"C:\\docs\\a.txt.bak", true},
        {L"C:\\docs\\A.Bak", true},
        {L"C:\\docs\\_a.txt", true},
        {L"C:\\docs\\noname", true},
        {L"a.txt", true},
        {L".DIR", true},
        {L"C:\\x\\FILES.LOG", true},
    };
    for (const auto& [name, skipped] : cases)
        EXPECT_EQ(skip_recent_name(name), skipped) << printable(name);
    EXPECT_TRUE(skip_recent_name(temp_path(L"a.txt")));
}

TEST_F(RecentFiles, TheLogIsWrittenOnlyAfterAChange) {
    gRecentFiles = {{3, 1, L"2026/01/02 00:00:00", L"C:\\b.txt"}, {7, -1, L"2026/01/01 00:00:00", L"C:\\a b.txt"}};
    gRecentFilesChanged = false;
    write_recent_file_log();
    EXPECT_FALSE(path_exists(user_path(L"FILES.LOG")));
    gRecentFilesChanged = true;
    write_recent_file_log();
    EXPECT_EQ(read_file(user_path(L"FILES.LOG")).substr(0, 2), "\xff\xfe");
    const auto written = gRecentFiles;
    gRecentFiles.clear();
    read_recent_file_log();
    EXPECT_EQ(gRecentFiles, written);
}

} // namespace
