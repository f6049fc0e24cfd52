#include "docstore/browse/file_viewer.h"
#include "docstore/browse/listing_test.h"

using namespace std::literals;

namespace {

std::vector<std::wstring> preview_lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (std::size_t start = 0, end = 0; (end = text.find(L"\r\n", start)) != text.npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

using FileViewer = Listing;

TEST_F(FileViewer, ADumpHasAHeadingAtEvery256Bytes) {
    std::string bytes(300, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>(k);
    write_file(L"binary", bytes);
    const std::vector<std::wstring> lines = preview_lines(preview_of(path(L"binary"), false));
    ASSERT_EQ(lines.size(), 3u + 16 + 3 + 3);
    EXPECT_EQ(lines[0], L"");
    EXPECT_EQ(lines[1], L"           00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(lines[3], L"          0 00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(lines[18], L"         F0 F0 F1 F2 F3 F4 F5 F6 F7-F8 F9 FA FB FC FD FE FF");
    EXPECT_EQ(lines[20], lines[1]);
    EXPECT_EQ(lines.back(), L"        120 20 21 22 23 24 25 26 27-28 29 2A 2B");
    // A big file stops after 64 line ends, and the dump says it is over, so the rest of the file is never read.
    write_file(L"big", std::string(100'000, '\0'));
    EXPECT_EQ(preview_lines(preview_of(path(L"big"), false)).size(), 64u);
    PreviewText preview;
    EXPECT_TRUE(add_hex_dump(preview, bytes, 0));
    EXPECT_FALSE(add_hex_dump(preview, std::string(16 * 1024, '\0'), 300));
    EXPECT_EQ(preview_lines(preview.text()).size(), 64u);
}

TEST_F(FileViewer, TextFoldersAndMissingFilesShowWhatTheyHold) {
    std::string text;
    for (int line = 1; line <= 100; ++line)
        text += "\xa4\xa4 line " + std::to_string(line) + "\r\n";
    write_file(L"long.txt", text);
    const std::vector<std::wstring> lines = preview_lines(preview_of(path(L"long.txt"), false));
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines.back(), L"中 line 65");
    // A line is shown in rows of 4096 units, as many as the preview holds.
    write_file(L"one line.txt", std::string(4 << 20, 'x'));
    EXPECT_EQ(preview_lines(preview_of(path(L"one line.txt"), false)),
              std::vector<std::wstring>(3, std::wstring(4096, L'x')));
    // The listing behind keeps its own columns.
    make({{L"a rather long name.txt", 3}});
    list();
    const int nameColumns = listing_layout().nameColumns;
    make({{L"sub\\", 0}, {L"sub\\in sub.txt", 3}});
    const std::wstring folder = preview_of(folder_ + L"sub", true);
    EXPECT_TRUE(contains(folder, L"\r\nin sub.txt          3 2024/03/05 02:07P\x7f\r\n")) << printable(folder);
    EXPECT_EQ(listing_layout().nameColumns, nameColumns);
    EXPECT_EQ(preview_of(path(L"missing"), false), L"");
}

} // namespace
