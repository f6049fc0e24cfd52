#include "docstore/model/big_file.h"

#include "docstore/files/files_test.h"
#include "docstore/files/load.h"
#include "docstore/settings/notices.h"
#include "support/editor_state.h"

#include <filesystem>

namespace {

const KeptGlobals kKept(gBigFileSettings, gLargestFileMb);

// Line n of the test files, long enough that 5 MB take some 60000 lines.
std::string line_of(int n, std::string_view lineEnd = "\r\n") {
    return "line " + std::to_string(n) + " " + std::string(70 + n % 17, static_cast<char>('a' + n % 26)) +
           std::string(lineEnd);
}

std::wstring wide_line_of(int n) {
    std::string line = line_of(n, "");
    return {line.begin(), line.end()};
}

constexpr int kLines = 62000;

std::string file_bytes(std::string_view lineEnd = "\r\n", int lines = kLines) {
    std::string bytes;
    for (int n = 0; n < lines; ++n)
        bytes += line_of(n, lineEnd);
    return bytes;
}

// Big texts are compared where they first differ, so that a failure stays readable.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto [a, e] = std::ranges::mismatch(actual, expected);
    const std::size_t at = a - actual.begin();
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at " << at << ": \""
                                         << actual.substr(at > 20 ? at - 20 : 0, 60) << "\" against \""
                                         << expected.substr(at > 20 ? at - 20 : 0, 60) << "\"";
}

class BigFiles : public FilesTest {
protected:
    BigFiles() { run(L"[set bigfile 4 . 10001 1 20]"); }

    Document& open_big(std::wstring_view name, std::string_view bytes) {
        write_file(name, bytes);
        Document* document = open_document(path(name));
        EXPECT_NE(document, nullptr);
        EXPECT_TRUE(document && !document->blocks.empty());
        return *document;
    }

    // Pages every block out, once nothing points into them.
    static void unload_all(Document& document) {
        goto_line(document, 0);
        std::ignore = find_line(document, 0);
        for (int index = 0; index < std::ssize(document.blocks); ++index)
            unload_block(document, index);
    }

    static LineNo block_start_of(Document& document, int index) {
        LineNo lineNo = document.residentLineCount;
        while (block_index_of_line(document, lineNo) < index)
            lineNo += 1000;
        while (block_index_of_line(document, lineNo - 1) == index)
            --lineNo;
        return lineNo;
    }

    static int resident_blocks(const Document& document) {
        return static_cast<int>(std::ranges::count(document.blocks, true, &BigFileBlock::resident));
    }
};

TEST_F(BigFiles, AreCutIntoBlocksAtLineEndsAndCountedTruly) {
    const std::tuple<std::wstring_view, std::string, LineNo> cases[] = {
        {L"crlf.txt", file_bytes(), kLines},
        {L"lf.txt", file_bytes("\n"), kLines},
        {L"cr.txt", file_bytes("\r"), kLines},
        {L"open end.txt", file_bytes() + "last", kLines + 1},
    };
    for (const auto& [name, bytes, lines] : cases) {
        SCOPED_TRACE(printable(name));
        Document& document = open_big(name, bytes);
        EXPECT_EQ(document.residentLineCount, 10001);
        EXPECT_EQ(document.totalLines, lines);
        EXPECT_GE(document.blocks.size(), 4u);
        EXPECT_EQ(resident_blocks(document), 0);
        for (const int n : {0, 10000, 10001, 30000, kLines - 1})
            EXPECT_EQ(printable(line_text(document, n)), printable(wide_line_of(n))) << n;
        if (lines > kLines) {
            EXPECT_EQ(line_text(document, kLines), L"last");
        }
    }
}

// What the scan found stays in the status bar after the open, in place of the plain message of a loaded file.
TEST_F(BigFiles, TheOpenEndsWithTheSummaryOfTheScan) {
    write_file(L"a.txt", file_bytes());
    ASSERT_EQ(run(concat(L"[e ", path(L"a.txt"), L"]")), L"");
    show_pending_message();
    const std::int64_t megabytes = std::ssize(file_bytes()) / (1024 * 1024);
    const std::wstring quick = format_message(L"BigFile/LoadOK", megabytes, LineNo{kLines}, 0.0);
    const std::wstring slow = format_message(L"BigFile/LoadOK", megabytes, LineNo{kLines}, 99.0);
    const std::wstring shared(quick.begin(), std::ranges::mismatch(quick, slow).in1);
    EXPECT_TRUE(status_text().starts_with(shared)) << printable(status_text());
}

TEST_F(BigFiles, ALineTooLongForOneIsCountedAsTheLinesItBecomes) {
    std::string bytes = file_bytes("\r\n", 30000) + std::string(20000, 'x') + "\r\n" + file_bytes("\r\n", 30000);
    Document& document = open_big(L"long.txt", bytes);
    // Cut into four pieces of 1000 units and the rest.
    EXPECT_EQ(document.totalLines, 60005);
    std::size_t units = 0;
    for (LineNo lineNo = 30000; lineNo < 30005; ++lineNo)
        units += line_text(document, lineNo).size();
    EXPECT_EQ(units, 20000u);
    EXPECT_EQ(printable(line_text(document, 60004)), printable(wide_line_of(29999)));

    // One longer than the reader takes at once counts as the pieces that its block is read back in.
    const std::string longer =
        file_bytes("\r\n", 30000) + std::string(1'500'000, 'y') + "\r\n" + file_bytes("\r\n", 100);
    Document& other = open_big(L"longer.txt", longer);
    const LineNo counted = other.totalLines;
    std::size_t longUnits = 0;
    for (LineNo lineNo = 30000; line_text(other, lineNo).starts_with(L'y'); ++lineNo)
        longUnits += line_text(other, lineNo).size();
    EXPECT_EQ(longUnits, 1'500'000u);
    EXPECT_EQ(printable(line_text(other, counted - 1)), printable(wide_line_of(99)));
    EXPECT_EQ(other.totalLines, counted);
}

// Short lines are counted by their line ends alone, which holds only while none of them can be cut: a line of tabs
// grows eightfold, so one just past the longest that stays whole must be counted as the pieces it becomes.
TEST_F(BigFiles, LinesOfTabsNearTheCutCountAsWhenTheFileIsReadWhole) {
    const std::tuple<int, LineNo> cases[] = {{2046, 1}, {2047, 1}, {2048, 2}, {4100, 3}};
    for (const auto& [tabs, pieces] : cases) {
        SCOPED_TRACE(tabs);
        const std::string bytes =
            file_bytes("\r\n", 30000) + std::string(tabs, '\t') + "\r\n" + file_bytes("\r\n", 30000);
        const std::wstring name = formatted(L"tabs%d.txt", tabs);
        EXPECT_EQ(open_big(name, bytes).totalLines, 60000 + pieces);
        run(L"[set bigfile 1000]");
        write_file(L"whole " + name, bytes);
        const Document* whole = open_document(path(L"whole " + name));
        ASSERT_TRUE(whole && whole->blocks.empty());
        EXPECT_EQ(whole->totalLines, 60000 + pieces);
        run(L"[set bigfile 4]");
    }
}

TEST_F(BigFiles, Utf16BigEndianEndsLinesOnlyAtWholeUnits) {
    // 上 and 不 hold the bytes of a line feed and a carriage return.
    std::wstring text;
    for (int n = 0; n < 50000; ++n)
        text += formatted(L"上不%d %s\r\n", n, std::wstring(40, L'上'));
    std::string bytes = "\xfe\xff";
    for (const wchar_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    Document& document = open_big(L"be.txt", bytes);
    EXPECT_EQ(document.totalLines, 50000);
    EXPECT_EQ(printable(line_text(document, 49999)), printable(formatted(L"上不49999 %s", std::wstring(40, L'上'))));
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_TRUE(same_bytes(read_file(L"be.txt"), bytes));
}

TEST_F(BigFiles, SavingCopiesUnchangedBlocksAndWritesChangedOnes) {
    Document& document = open_big(L"a.txt", file_bytes());
    std::vector<std::string> expected;
    for (int n = 0; n < kLines; ++n)
        expected.push_back(line_of(n));
    const auto joined = [&] {
        std::string bytes;
        for (const std::string& line : expected)
            bytes += line;
        return bytes;
    };

    ASSERT_EQ(run(L"[line 40000][delete line]"), L"");
    expected.erase(expected.begin() + 39999);
    replace_line_at(document, 50000, L"changed");
    expected[50000] = "changed\r\n";
    ASSERT_EQ(run(L"[save]"), L"");
    ASSERT_TRUE(same_bytes(read_file(L"a.txt"), joined()));
    EXPECT_FALSE(document.modified);

    // The offsets now point into the new file.
    unload_all(document);
    insert_line_at(document, 20000, L"new");
    expected.insert(expected.begin() + 20000, "new\r\n");
    ASSERT_EQ(run(L"[save]"), L"");
    ASSERT_TRUE(same_bytes(read_file(L"a.txt"), joined()));

    ASSERT_EQ(run(concat(L"[save ", path(L"copy.txt"), L" /CP=65001 /NOCR]")), L"");
    std::string lf = joined();
    std::erase(lf, '\r');
    EXPECT_TRUE(same_bytes(read_file(L"copy.txt"), lf));
}

TEST_F(BigFiles, SavingItsOwnFileInAnotherCodePageReadsTheBlocksBackInThatOne) {
    Document& document = open_big(L"a.txt", file_bytes());
    ASSERT_EQ(run(L"[save /CP=1200]"), L"");
    unload_all(document);
    for (const int n : {30000, kLines - 1})
        EXPECT_EQ(printable(line_text(document, n)), printable(wide_line_of(n))) << n;
    // The document keeps its own code page, so the next save brings the file back to it.
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), file_bytes()));
}

TEST_F(BigFiles, SavingOverTheFileItCameFromUnderAnotherNameKeepsItsBlocksReadable) {
    Document& document = open_big(L"a.txt", file_bytes());
    ASSERT_EQ(run(L"[n b.txt]"), L"");
    replace_line_at(document, 20, L"changed");
    ASSERT_EQ(run(concat(L"[save ", path(L"a.txt"), L" /NOCR]")), L"");
    unload_all(document);
    EXPECT_EQ(printable(line_text(document, 50000)), printable(wide_line_of(50000)));
    // The document took the line ends of that save.
    ASSERT_EQ(run(L"[save]"), L"");
    std::string expected = file_bytes("\n");
    expected.replace(expected.find(line_of(20, "\n")), line_of(20, "\n").size(), "changed\n");
    EXPECT_TRUE(same_bytes(read_file(L"b.txt"), expected));
}

TEST_F(BigFiles, ALineThatCannotBeReadBackFailsTheSaveOfJoinedRows) {
    Document& document = open_big(L"a.txt", file_bytes());
    document.joinSoftWraps = true;
    write_file(L"a.txt", file_bytes("\n"));
    expect_box(); // the block cannot be read
    EXPECT_EQ(run(concat(L"[save ", path(L"copy.txt"), L"]")), L"File/SaveError");
    EXPECT_FALSE(std::filesystem::exists(path(L"copy.txt")));
}

TEST_F(BigFiles, ReorderingLinesAcrossBlocksMovesTheirTexts) {
    Document& document = open_big(L"a.txt", file_bytes());
    // From the resident lines into the first block, and from its last lines into the next.
    for (const LineNo first : {LineNo{9990}, block_start_of(document, 1) - 10}) {
        SCOPED_TRACE(first);
        unload_all(document);
        const std::vector<std::wstring_view> texts = line_texts(document, first, 20);
        ASSERT_EQ(texts.size(), 20u);
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(printable(texts[k]), printable(wide_line_of(static_cast<int>(first) + k)));
        std::vector<LineNo> order(20);
        for (int k = 0; k < 20; ++k)
            order[k] = 19 - k;
        reorder_lines(document, first, order);
        ASSERT_EQ(run(L"[save]"), L"");
        std::string expected;
        for (int n = 0; n < kLines; ++n)
            expected += line_of(n >= first && n < first + 20 ? static_cast<int>(2 * first + 19 - n) : n);
        EXPECT_TRUE(same_bytes(read_file(L"a.txt"), expected));
        reorder_lines(document, first, order);
        ASSERT_EQ(run(L"[save]"), L"");
    }
}

TEST_F(BigFiles, AConflictInABlockMakesTheFileUtf8AndKeepsAWholeLossyCopy) {
    Document& document = open_big(L"a.txt", file_bytes());
    define(L"ANSISaveConflict", L"");
    replace_line_at(document, 50000, L"\uD55C");
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(gInfoKey, L"File/SaveOK");
    std::string utf8 = file_bytes();
    utf8.replace(utf8.find(line_of(50000)), line_of(50000).size(), "\xed\x95\x9c\r\n");
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), utf8));
    std::string lossy = file_bytes();
    lossy.replace(lossy.find(line_of(50000)), line_of(50000).size(), "?\r\n");
    EXPECT_TRUE(same_bytes(read_file(L"a.ansi.txt"), lossy));
    EXPECT_EQ(document.codePage, kCodePageUtf8);
    EXPECT_FALSE(document.modified);
    unload_all(document);
    EXPECT_EQ(printable(line_text(document, 40000)), printable(wide_line_of(40000)));
}

TEST_F(BigFiles, AFailedSaveLeavesTheFileWholeAndTheDocumentUsable) {
    Document& document = open_big(L"a.txt", file_bytes());
    replace_line_at(document, 30000, L"changed");
    {
        const ScopedValue fullDisk(gFailingReplacementStage, ReplacementStage::Write);
        expect_box(); // an unchanged block could not be copied, and the rest are not tried
        EXPECT_EQ(run(L"[save]"), L"File/SaveError");
        ASSERT_EQ(boxes().size(), 1U);
        EXPECT_EQ(boxes().back(), format_message(L"BigFile/SaveFileMBWriteError", 0));
        EXPECT_EQ(box_captions().back(), format_message(L"BigFile/SaveFileMBTitle", document.fileName));
    }
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), file_bytes()));
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(printable(line_text(document, 50000)), printable(wide_line_of(50000)));
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_FALSE(document.modified);
}

TEST_F(BigFiles, AChangedSourceIsNeverReadAsTheirText) {
    Document& document = open_big(L"a.txt", file_bytes());
    replace_line_at(document, 20, L"changed");
    write_file(L"a.txt", file_bytes("\n"));
    expect_box(); // the block cannot be read
    EXPECT_EQ(line_text(document, 50000), L"");
    expect_box(); // nor copied
    EXPECT_EQ(run(L"[save]"), L"File/SaveError");
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), file_bytes("\n")));
    // Nor is a part of it inserted as if it were all.
    open(L"b.txt", "b\r\n");
    expect_box();
    ASSERT_EQ(run(concat(L"[insert ", path(L"a.txt"), L"]")), L"");
    EXPECT_EQ(gCurrentDocument->totalLines, 1);
}

TEST_F(BigFiles, OnlySoManyUnchangedBlocksStayInMemory) {
    run(L"[set bigfile 4 . 10001 1 20]");
    std::string bytes;
    for (int n = 0; n < 300000; ++n)
        bytes += line_of(n);
    Document& document = open_big(L"a.txt", bytes);
    ASSERT_GT(document.blocks.size(), 21u);
    for (LineNo lineNo = 0; lineNo < document.totalLines; lineNo += 1000)
        ASSERT_EQ(printable(line_text(document, lineNo)), printable(wide_line_of(static_cast<int>(lineNo))));
    EXPECT_LE(resident_blocks(document), 20);
    ASSERT_EQ(run(L"[line 290000]"), L"");
    EXPECT_EQ(printable(gLineBuf), printable(wide_line_of(289999)));
}

TEST_F(BigFiles, DeletingABlocksLinesNeverBringsThemBack) {
    Document& document = open_big(L"a.txt", file_bytes());
    const int index = block_index_of_line(document, 30000);
    const LineNo lines = document.blocks[index].lineCount;
    LineNo start = 30000;
    while (start > 0 && block_index_of_line(document, start - 1) == index)
        --start;
    delete_lines(document, start, lines);
    EXPECT_EQ(document.blocks[index].lineCount, 0);
    EXPECT_EQ(document.totalLines, kLines - lines);
    EXPECT_EQ(printable(line_text(document, start)), printable(wide_line_of(static_cast<int>(start + lines))));
    ASSERT_EQ(run(L"[save]"), L"");
    std::string expected;
    for (int n = 0; n < kLines; ++n)
        if (n < start || n >= start + lines)
            expected += line_of(n);
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), expected));
}

TEST_F(BigFiles, AResidentLineThatGoesIsTakenFromTheResidentLinesOnly) {
    // Once every line was replaced, the blocks are empty, and undoing a change deletes and restores a resident line.
    Document& document = open_big(L"a.txt", file_bytes());
    run(L"[mark line][copy clipboard][unmark]");
    press(L"c-a c-v");
    ASSERT_EQ(document.totalLines, 2);
    type(L"x");
    press(L"c-z");
    type(L"abc");
    EXPECT_EQ(printable(line_text(document, document.currentLineNo)), "abc");
    EXPECT_EQ(find_line(document, 1), document.currentLine);
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_TRUE(same_bytes(read_file(L"a.txt"), line_of(0) + "abc\r\n"));
}

} // namespace
