#include "docstore/encoding/detect.h"

#include "StdLib/file.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

std::string times(int count, std::string_view bytes) {
    std::string repeated;
    while (count-- > 0)
        repeated += bytes;
    return repeated;
}

constexpr std::string_view kUtf8Character = "\xE4\xB8\xAD";

TEST(Detection, TellsTheCodePageFromTheFirstBytes) {
    const int ansi = static_cast<int>(GetACP());
    const struct {
        const char* what;
        std::string sample;
        Encoding expected;
    } cases[] = {
        {"nothing", "", {kCodePageUtf16Le}},
        {"a little-endian mark", "\xFF\xFE", {kCodePageUtf16Le, true}},
        {"a big-endian mark", "\xFE\xFF\0z"s, {kCodePageUtf16Be, true}},
        {"a UTF-8 mark", "\xEF\xBB\xBFz", {kCodePageUtf8, true}},
        {"plain text", "text\r\n", {ansi}},
        {"one UTF-8 sequence", "caf\xC3\xA9", {kCodePageUtf8}},
        {"UTF-8 cut off", "\xC3\xA9\xE4\xB8", {kCodePageUtf8}},
        {"a fault after eleven sequences", times(11, kUtf8Character) + "\xA4\x40", {kCodePageUtf8}},
        {"a fault after ten", times(10, kUtf8Character) + "\xA4\x40", {kCodePageBig5}},
        {"UTF-8 beyond the sample", times(4096, "a") + "\xC3\xA9", {ansi}},
        {"UTF-16 without a mark", "a\0\x2D\x4E\r\0\n\0"s, {kCodePageUtf16Le}},
        {"Russian", "\xD1 \xD7 \xC4\xCF\xCD\xC5", {kCodePageKoi8U}},
        {"the same behind a NUL", "\0 \xD7 "s, {kCodePageBig5}},
        {"這是一個簡單的", "\xB3\x6F\xAC\x4F\xA4\x40\xAD\xD3\xC2\xB2\xB3\xE6\xAA\xBA", {kCodePageBig5}},
        {"这是一个简单的", "\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xBC\xF2\xB5\xA5\xB5\xC4", {kCodePageGbk}},
        {"equally likely", "\xB8\xF6", {kCodePageBig5}},
    };
    for (const auto& [what, sample, expected] : cases) {
        EXPECT_EQ(detect_encoding(sample).codePage, expected.codePage) << what;
        EXPECT_EQ(detect_encoding(sample).bom, expected.bom) << what;
    }
}

TEST(Detection, ScoresWeighRareAndBadCodesAndCountEachOnce) {
    const struct {
        std::string sample;
        float big5;
        float gbk;
    } cases[] = {
        {"", 0, 0},
        {"a\xD0\xA1\xD0\xA1\xD0\xA1", 50, 0},
        {"a\xA4\x40", 0, 150},
        {"a\xA3\xC0", 150, 50},
        {"a\xAA\xA1", 0, 150},
        {"a\xD8\xA1", 50, 50},
        {"a\xA8\x54", 0, 0},
        {"a\xB0\x30", 150, 150},
        {"aa\x8B\x40", 0, 75},
        {"aa\x80\xFF", 150, 150},
        {"a\xB0", 0, 0},
    };
    for (const auto& [sample, big5, gbk] : cases) {
        EXPECT_EQ(score_big5(sample), big5) << testing::PrintToString(sample);
        EXPECT_EQ(score_gbk(sample), gbk) << testing::PrintToString(sample);
    }
}

TEST(Detection, LeavesTheFileWhereItsTextBegins) {
    const ScratchDirectory folder;
    for (const std::string mark : {"", "\xFE\xFF", "\xEF\xBB\xBF"}) {
        auto file = InputFile::open(folder.write(L"a.txt", mark + "text"));
        detect_encoding(*file);
        EXPECT_EQ(file->read(100), "text");
    }
}

} // namespace
