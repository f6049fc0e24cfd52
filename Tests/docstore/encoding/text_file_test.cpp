#include "docstore/encoding/text_file.h"

#include "support/scratch_directory.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

using Lines = std::vector<std::wstring>;

class TextFile : public testing::Test {
protected:
    InputFile file_of(std::string_view bytes) { return *InputFile::open(folder.write(L"in.txt", bytes)); }

    ScratchDirectory folder;
};

TEST_F(TextFile, TheFirstLineEndDecidesWhatALineIs) {
    const struct {
        std::string bytes;
        int codePage;
        LineEnd lineEnd;
        Lines lines;
        int damaged = 0;
    } cases[] = {
        {"", kCodePageBig5, LineEnd::CrLf, {}},
        {"a", kCodePageBig5, LineEnd::CrLf, {L"a"}},
        {"a\r\n\r\nb\nc\rd\r\n", kCodePageBig5, LineEnd::CrLf, {L"a", L"", L"b", L"c\rd"}},
        {"\na\r\nb", kCodePageUtf8, LineEnd::Lf, {L"", L"a", L"b"}},
        {"a\r\xFF\r\nb\r\n", kCodePageKoi8U, LineEnd::Cr, {L"a", L"Ъ", L"b"}},
        {"a\rb\nc", kCodePageBig5, LineEnd::Cr, {L"a", L"bc"}, 1},
        {"a\0b\nc\n\xA4\nd"s, kCodePageBig5, LineEnd::Lf, {L"a b", L"c", L"\uFFFD", L"d"}, 2},
        {"\0a\0\r\0\n\0b"s, kCodePageUtf16Be, LineEnd::CrLf, {L"a", L"b"}},
        {"\0a\0\r\0b\0\r"s, kCodePageUtf16Be, LineEnd::Cr, {L"a", L"b"}},
        // The bytes of line ends, inside other units and across two.
        {"\x0D\x4E\x41\x0A\x00\x4E\n\0b\0"s, kCodePageUtf16Le, LineEnd::Lf, {L"不\u0A41一", L"b"}},
        {"\x4E\x00\x0A\x41\0\n"s, kCodePageUtf16Be, LineEnd::Lf, {L"一\u0A41"}},
        {"a\0\n\0\x41\x0A\0"s, kCodePageUtf16Le, LineEnd::Lf, {L"a", L"\u0A41\uFFFD"}, 1},
    };
    for (const auto& [bytes, codePage, lineEnd, expected, damaged] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        InputFile file = file_of(bytes);
        EXPECT_EQ(detect_line_end(file, codePage), lineEnd);
        LineReader reader(file, codePage, lineEnd);
        Lines lines;
        while (const auto line = reader.read_text_line())
            lines.emplace_back(*line);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(reader.damaged_lines(), damaged);
    }
}

TEST_F(TextFile, LineEndsAreLookedForIn4096Characters) {
    const auto after = [&](std::size_t letters, const char* end) {
        InputFile file = file_of(std::string(letters, 'a') + end);
        return detect_line_end(file, kCodePageBig5);
    };
    EXPECT_EQ(after(4095, "\r\n"), LineEnd::CrLf);
    EXPECT_EQ(after(4095, "\n"), LineEnd::Lf);
    EXPECT_EQ(after(4096, "\n"), LineEnd::CrLf);
}

TEST_F(TextFile, LinesOfAnyLengthComeWholeWithTheirBytesAndOffsets) {
    Lines lines;
    for (int length = 0; length < 400; ++length)
        lines.push_back(L"a" + std::wstring(length, L'中'));
    lines.insert(lines.begin() + 300, L"a" + std::wstring(200000, L'文'));

    for (const int codePage : {kCodePageBig5, kCodePageUtf8, kCodePageUtf16Be}) {
        ASSERT_TRUE(write_text_lines(folder.path(L"long.txt"), lines, {codePage}));
        auto file = InputFile::open(folder.path(L"long.txt"));
        LineReader reader(*file, codePage, LineEnd::CrLf);
        std::string bytes;
        for (const std::wstring& line : lines) {
            ASSERT_TRUE(reader.read_text_line() == line) << codePage << " at " << bytes.size();
            bytes += reader.bytes();
            ASSERT_EQ(reader.position(), std::ssize(bytes));
        }
        EXPECT_FALSE(reader.read_text_line());
        EXPECT_TRUE(bytes == folder.read(L"long.txt"));
    }
}

TEST_F(TextFile, ALineLongerThanTheReaderTakesComesInPiecesOfWholeCharacters) {
    const std::wstring pair = L"\U0001F600";
    const struct {
        std::string bytes;
        int codePage;
        LineEnd lineEnd;
        std::size_t longest;
        Lines lines;
    } cases[] = {
        {"abcdefghi\r\nxy\r\n", kCodePageBig5, LineEnd::CrLf, 4, {L"abcd", L"efgh", L"i", L"xy"}},
        // A line of just the longest keeps its line end, and no empty line follows.
        {"abcd\r\nde", kCodePageBig5, LineEnd::CrLf, 4, {L"abcd", L"de"}},
        {"abcde\rx\r", kCodePageBig5, LineEnd::Cr, 4, {L"abcd", L"e", L"x"}},
        {"a\xA4\xA4\xA4\xA4\n", kCodePageBig5, LineEnd::Lf, 4, {L"a中", L"中"}},
        {"\xE4\xB8\xAD\xE4\xB8\xAD\n", kCodePageUtf8, LineEnd::Lf, 4, {L"中", L"中"}},
        {"a\xF0\x9F\x98\x80"
         "b",
         kCodePageUtf8,
         LineEnd::CrLf,
         4,
         {L"a", pair, L"b"}},
        {"\0a\0b\0c\xD8\x3D\xDE\x00\0d"s, kCodePageUtf16Be, LineEnd::CrLf, 4, {L"abc", pair + L"d"}},
        {"a+ZeVnLA-bc", kCodePageUtf7, LineEnd::CrLf, 9, {L"a日本", L"bc"}},
    };
    for (const auto& [bytes, codePage, lineEnd, longest, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        InputFile file = file_of(bytes);
        LineReader reader(file, codePage, lineEnd, longest);
        Lines lines;
        std::string read;
        while (const auto line = reader.read_text_line()) {
            lines.emplace_back(*line);
            read += reader.bytes();
            EXPECT_EQ(reader.position(), std::ssize(read));
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(read, bytes);
        EXPECT_EQ(reader.damaged_lines(), 0);
    }
}

// The first piece of a file without line ends is read without the rest of the file.
TEST_F(TextFile, AFileWithoutLineEndsIsNotReadWholeForALine) {
    InputFile file = file_of(std::string(8 << 20, 'a'));
    LineReader reader(file, kCodePageBig5, LineEnd::CrLf, 4096);
    EXPECT_EQ(reader.read_text_line(), std::wstring(4096, L'a'));
    EXPECT_LT(file.position(), 1 << 20);

    InputFile whole = file_of(std::string(3 << 20, 'b'));
    LineReader unbounded(whole, kCodePageBig5, LineEnd::CrLf);
    EXPECT_EQ(unbounded.read_text_line()->size(), kLongestReadLineUnits);
    EXPECT_LT(whole.position(), 3 << 20);
}

TEST_F(TextFile, TheWriterAddsTheMarkAndLineEndsAndTellsOfLosses) {
    const struct {
        Encoding encoding;
        LineEnd lineEnd;
        std::string bytes;
        bool complete = true;
    } cases[] = {
        {{kCodePageBig5, true}, LineEnd::CrLf, "?\r\n\r\n", false},
        {{kCodePageUtf8, true}, LineEnd::Lf, "\xEF\xBB\xBF\xED\x95\x9C\n\n"},
        {{kCodePageUtf16Le, false}, LineEnd::Cr, "\x5C\xD5\r\0\r\0"s},
        {{kCodePageUtf16Be, true}, LineEnd::Lf, "\xFE\xFF\xD5\x5C\0\n\0\n"s},
    };
    for (const auto& [encoding, lineEnd, bytes, complete] : cases) {
        LineWriter writer(folder.path(L"out.txt"), encoding, lineEnd);
        EXPECT_EQ(writer.write_text_line(L"한"), complete);
        EXPECT_TRUE(writer.write_text_line(L""));
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(folder.read(L"out.txt"), bytes);
    }
}

TEST_F(TextFile, SmallFilesAreReadInTheirOwnCodePage) {
    const std::wstring path = folder.write(L"a.txt", "\xFE\xFF\x4E\x2D\0\r\0b"s);
    EXPECT_EQ(read_text_file(path), L"中\rb");
    EXPECT_EQ(read_text_lines(path), Lines({L"中", L"b"}));
    EXPECT_EQ(read_text_file(folder.write(L"empty.txt", "")), L"");
    EXPECT_EQ(read_text_file(folder.path(L"missing.txt")), std::nullopt);
    EXPECT_EQ(read_text_lines(folder.path(L"missing.txt")), std::nullopt);
}

} // namespace
