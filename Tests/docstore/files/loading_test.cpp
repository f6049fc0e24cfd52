#include "docstore/files/files_test.h"

#include "docstore/files/load.h"
#include "docstore/settings/notices.h"

using namespace std::literals;

namespace {

using Loading = FilesTest;

struct Sample {
    int codePage;
    std::wstring_view text;
    std::string_view bytes;
    std::string_view mark;
    std::string_view cr = "\r";
    std::string_view lf = "\n";
};

// The bytes are iconv's.
constexpr Sample kSamples[] = {
    {950, kSentence, kSentenceBig5, ""},
    {936, L"我们的中文，是一个大家都有的字。",
     "\xce\xd2\xc3\xc7\xb5\xc4\xd6\xd0\xce\xc4\xa3\xac\xca\xc7\xd2\xbb"
     "\xb8\xf6\xb4\xf3\xbc\xd2\xb6\xbc\xd3\xd0\xb5\xc4\xd7\xd6\xa1\xa3",
     ""},
    {65001, L"上一 a𠀀不", "\xe4\xb8\x8a\xe4\xb8\x80 a\xf0\xa0\x80\x80\xe4\xb8\x8d", "\xef\xbb\xbf"},
    // 上 and 不 hold the bytes of LF and CR.
    {1200, L"ab上𠀀不", "a\0b\0\x0a\x4e\x40\xd8\x00\xdc\x0d\x4e"sv, "\xff\xfe", "\r\0"sv, "\n\0"sv},
    {1201, L"ab上𠀀不", "\0a\0b\x4e\x0a\xd8\x40\xdc\x00\x4e\x0d"sv, "\xfe\xff", "\0\r"sv, "\0\n"sv},
};

std::string sample_file(const Sample& sample, LineEnd lineEnd, bool withMark) {
    const std::string end =
        std::string(lineEnd == LineEnd::Lf ? "" : sample.cr).append(lineEnd == LineEnd::Cr ? "" : sample.lf);
    const std::string line = std::string(sample.bytes) + end;
    return std::string(withMark ? sample.mark : "") + line + end + line;
}

TEST_F(Loading, EveryEncodingAndLineEndComesBackByteForByte) {
    for (const Sample& sample : kSamples)
        for (const LineEnd lineEnd : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr})
            for (const bool withMark : {false, true}) {
                SCOPED_TRACE(testing::Message() << sample.codePage << " end " << int(lineEnd) << " mark " << withMark);
                const std::string bytes = sample_file(sample, lineEnd, withMark);
                write_file(L"a.txt", bytes);
                ASSERT_EQ(run(L"[e a.txt]"), L"");
                EXPECT_EQ(gInfoKey, L"File/LoadOK");
                EXPECT_EQ(gCurrentDocument->codePage, sample.codePage);
                EXPECT_EQ(text(), concat(sample.text, L"\n\n", sample.text));
                EXPECT_FALSE(gCurrentDocument->modified);
                write_file(L"a.txt", "overwritten");
                ASSERT_EQ(run(L"[file]"), L"");
                EXPECT_EQ(read_file(L"a.txt"), bytes);
            }
}

TEST_F(Loading, NewAndEmptyFilesTakeTheDefaultEncoding) {
    set_option(L"CODEPAGE", L"65001");
    set_option(L"BOM", L"ON");
    set_option(L"ANSIFILE", L"cmd;.BAT");
    write_file(L"empty.txt", "");
    for (const auto& [name, encoding] :
         {std::pair{L"new.txt", Encoding{65001, true}}, {L"empty.txt", {65001, true}}, {L"new.bat", {950, false}}}) {
        ASSERT_NE(open_document(name), nullptr);
        EXPECT_EQ(gInfoKey, L"File/NewFile");
        EXPECT_EQ((Encoding{gCurrentDocument->codePage, gCurrentDocument->bom}), encoding) << printable(name);
        EXPECT_EQ(gCurrentDocument->totalLines, 1);
        EXPECT_FALSE(gCurrentDocument->modified);
    }
    EXPECT_FALSE(path_exists(L"new.txt"));
}

TEST_F(Loading, OptionWordsOverruleDetection) {
    write_file(L"a.txt", kSentenceBig5);
    for (const auto& [words, codePage] : {std::pair{L"/cp=936", 936},
                                          {L"/what /CODEPAGE=utf8", 65001},
                                          {L"/CODEPAGE=nonesuch", 950},
                                          {L"/CP=12345", 950}}) {
        ASSERT_EQ(run(concat(L"[e a.txt ", words, L" /READONLY]")), L"");
        EXPECT_EQ(gCurrentDocument->codePage, codePage) << printable(words);
        EXPECT_TRUE(gCurrentDocument->readOnly);
        run(L"[q]");
    }
}

TEST_F(Loading, ATabWidthIsForOneLoadButKeptTabsSurviveEditing) {
    write_file(L"a.txt", "a\tb");
    run(L"[e a.txt /TABS=4]");
    append_line(*gCurrentDocument, L"c\td");
    EXPECT_EQ(text(), L"a   b\nc       d");
    run(L"[force quit][e a.txt /NOTABS]");
    append_line(*gCurrentDocument, L"c\td");
    EXPECT_EQ(text(), L"a\tb\nc\td");
    run(L"[force quit][e a.txt]");
    EXPECT_EQ(text(), L"a       b");
}

TEST_F(Loading, ABinaryFileOpensOnlyOnYesAndIsNotSavedOverItself) {
    const std::string bytes = "one\r\ntwo\nthree and\0more text here\n"s;
    write_file(L"a.bin", bytes);
    expect_box(IDNO);
    EXPECT_EQ(run(L"[e a.bin]"), L"");
    EXPECT_EQ(gDocumentCount, 1);
    EXPECT_TRUE(contains(boxes().back(), L" 2 "));

    expect_box(IDYES);
    run(L"[e a.bin]");
    EXPECT_TRUE(gCurrentDocument->readOnly);
    EXPECT_EQ(text(), L"one\ntwo\nthree and more text here");
    EXPECT_EQ(run(L"[save]"), L"File/CannotSaveBinary");
    EXPECT_EQ(read_file(L"a.bin"), bytes);
    EXPECT_EQ(run(L"[save b.txt]"), L"");
    gCurrentDocument->readOnly = false;
    EXPECT_EQ(run(L"[save]"), L"");
}

TEST_F(Loading, ReplacedBytesAreReportedAndTheRestOfTheLineKept) {
    const std::string cases[] = {std::string(50000, '\n') + "a\0tail"s, "\xef\xbb\xbf-\0tail"s,
                                 "\xef\xbb\xbf\xff tail"};
    for (const std::string& bytes : cases) {
        open(L"a.txt", bytes);
        EXPECT_EQ(gInfoKey, L"File/LoadDamaged");
        EXPECT_TRUE(text().ends_with(L" tail"));
        run(L"[q]");
    }
}

TEST_F(Loading, AnOverlongLineIsCutWithoutLossAndReportedAfterTheHook) {
    define(L"OnOpen", L"[%@opened=1]");
    std::string bytes;
    for (int count = 0; count < 3000; ++count)
        bytes += kSentenceBig5;
    write_file(L"a.txt", bytes);
    EXPECT_EQ(run(L"[e a.txt]"), L"File/LineTooLong");
    EXPECT_EQ(value(L"%@opened"), L"1");
    EXPECT_TRUE(gCurrentDocument->modified);
    EXPECT_EQ(replace_all(replace_all(text(), L"\n", L""), kSentence, L"x"), std::wstring(3000, L'x'));
}

TEST_F(Loading, AFileThatCannotBeReadGivesNoDocument) {
    write_file(L"a.txt", std::string(1 << 20, '\n'));
    {
        const KernelHandle held = lock(L"a.txt");
        EXPECT_EQ(run(L"[e a.txt]"), L"File/OpenError");
    }
    const ScopedValue limit(gLargestFileMb, 1);
    EXPECT_EQ(run(L"[e a.txt]"), L"BigFile/FileTooBig");
    EXPECT_EQ(gDocumentCount, 1);
}

TEST_F(Loading, AnyBytesGiveADocumentAndLeaveTheFileAlone) {
    unsigned seed = 1;
    for (const std::string_view mark : {"", "\xef\xbb\xbf", "\xff\xfe", "\xfe\xff", "+/v8"})
        for (const int size : {0, 1, 2, 3, 5001, 70001}) {
            std::string bytes(mark);
            for (int count = 0; count < size; ++count)
                bytes += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
            write_file(L"a.bin", bytes);
            const ScopedValue yes(gMessageBoxCall, [](HWND, LPCWSTR, LPCWSTR, UINT) { return IDYES; });
            run(L"[e a.bin]");
            ASSERT_EQ(current_name(), L"a.bin");
            run(L"[force quit]");
            EXPECT_EQ(read_file(L"a.bin"), bytes);
        }
}

TEST_F(Loading, AnExtensionsMacroRunsInsteadAndMayOpenTheFileItself) {
    define(L"*.doc", L"[%@runs=%@runs+1][e %1]");
    run(L"[%@runs=0]");
    open(L"a][q] b.DOC", "text");
    EXPECT_EQ(value(L"%@runs"), L"1");
    EXPECT_EQ(text(), L"text");
}

TEST_F(Loading, OnlyProseGetsTheDefaultMargins) {
    const ScopedValue right(gDefaultRightMargin, 71);
    store_xdef(L"set", MacroText(L"[%@applied=\"%*\"]"));
    const std::tuple<std::wstring_view, std::string, std::wstring_view> cases[] = {
        {L"prose.txt", std::string(19, ';'), L"[set margins 1 72 1]"},
        {L"late.txt", std::string(26, '\n') + std::string(20, ';'), L"[set margins 1 72 1]"},
        {L"code.txt", std::string(25, '\n') + std::string(20, ';'), L""},
        {L"x.cpp", "prose", L""},
    };
    for (const auto& [name, bytes, command] : cases) {
        open(name, bytes);
        EXPECT_EQ(gCurrentDocument->marginsCommand, command) << printable(name);
        EXPECT_EQ(gCurrentDocument->marginsOn, !command.empty());
    }
    run(L"[%@applied=0][e prose.txt]");
    EXPECT_EQ(value(L"%@applied"), L"margins 1 72 1");
}

} // namespace
