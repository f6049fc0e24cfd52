#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "aids/phrases/phrase_file.h"
#include "support/editor_test.h"
#include "support/scratch_directory.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

namespace {

using testing::ElementsAre;

class PhraseFiles : public testing::Test {
protected:
    PhraseBook read(std::wstring_view name) {
        PhraseBook book =
            read_phrase_files(folder_.path(name), [&](std::wstring_view included) { return folder_.path(included); });
        index_phrase_keys(book);
        return book;
    }

    void write(std::wstring_view name, std::string_view text) { folder_.write(name, text); }

    // The combined text of main.dat and what it includes, as a word list or a phrase file puts it together.
    std::string text(IncludedText where) {
        return printable(
            read_list_files(
                folder_.path(L"main.dat"), [&](std::wstring_view name) { return folder_.path(name); }, where)
                .text);
    }

    std::vector<std::wstring> watched(const PhraseBook& book) const {
        std::vector<std::wstring> names;
        for (const WatchedFile& file : book.watched)
            names.emplace_back(file.path.substr(folder_.path().size() + 1));
        return names;
    }

    ScratchDirectory folder_;
};

TEST_F(PhraseFiles, IncludedFilesFollowTheirIncluderAndACycleEnds) {
    write(L"main.dat", "(a) A\r\n#include <one.dat>\r\n#include <missing.dat>\r\n(z) Z");
    write(L"one.dat", "(b) B\r\n#include <main.dat>\r\n#include <two.dat>\r\n");
    write(L"two.dat", "\xEF\xBB\xBF(c) \xE4\xB8\xAD\r\n#include <one.dat>\r\n");
    const PhraseBook book = read(L"main.dat");
    EXPECT_EQ(printable(book.text), "(a) A\r\n#include <one.dat>\r\n#include <missing.dat>\r\n(z) Z\r\n"
                                    "(b) B\r\n#include <main.dat>\r\n#include <two.dat>\r\n"
                                    "(c) 中\r\n#include <one.dat>\r\n");
    EXPECT_THAT(watched(book), ElementsAre(L"main.dat", L"one.dat", L"two.dat", L"missing.dat"));
    EXPECT_FALSE(book.watched[3].written.has_value());
    for (const std::wstring_view key : {L"a", L"b", L"c", L"z"})
        EXPECT_TRUE(find_phrase_key(book, key, false)) << printable(key);
}

// A word list reads an included file where its include line stands; a phrase file after the whole includer.
TEST_F(PhraseFiles, AnIncludedFileStandsInPlaceOrAfterItsIncluder) {
    write(L"main.dat", "a\r\n  #include < one.dat >\r\n#include <>\r\nz");
    write(L"one.dat", "b\r\n#include <main.dat>\r\nc");
    EXPECT_EQ(text(IncludedText::InPlace), "a\r\n  #include < one.dat >\r\nb\r\n#include <main.dat>\r\nc\r\n"
                                           "#include <>\r\nz\r\n");
    EXPECT_EQ(text(IncludedText::AfterFile), "a\r\n  #include < one.dat >\r\n#include <>\r\nz\r\n"
                                             "b\r\n#include <main.dat>\r\nc\r\n");
}

// A Ctrl-Z ends the file that holds it, whichever way the included text goes, and no file read after it.
TEST_F(PhraseFiles, ACtrlZEndsOnlyItsOwnFile) {
    write(L"main.dat", "(a) A\r\n#include <ended.dat>\r\n#include <after.dat>\r\n(m) M\r\n");
    write(L"ended.dat", "(b) B\r\n(c) C\x1A(d) D\r\n#include <hidden.dat>\r\n\x1A");
    write(L"after.dat", "(e) E\r\n\x1A\r\n(f) F\r\n");
    write(L"hidden.dat", "(h) H\r\n");
    EXPECT_EQ(text(IncludedText::InPlace), "(a) A\r\n#include <ended.dat>\r\n(b) B\r\n(c) C\r\n"
                                           "#include <after.dat>\r\n(e) E\r\n(m) M\r\n");
    EXPECT_EQ(text(IncludedText::AfterFile), "(a) A\r\n#include <ended.dat>\r\n#include <after.dat>\r\n(m) M\r\n"
                                             "(b) B\r\n(c) C\r\n(e) E\r\n");
    const PhraseBook book = read(L"main.dat");
    for (const std::wstring_view key : {L"a", L"b", L"c", L"e", L"m"})
        EXPECT_TRUE(find_phrase_key(book, key, false)) << printable(key);
    for (const std::wstring_view key : {L"d", L"f", L"h"})
        EXPECT_FALSE(find_phrase_key(book, key, false)) << printable(key);
}

TEST_F(PhraseFiles, AllIncludesAreReadAndTheFirstFiveFilesWatched) {
    std::string main;
    for (int n = 1; n <= 6; ++n) {
        main += "#include <f" + std::to_string(n) + ".dat>\r\n";
        write(L"f" + std::to_wstring(n) + L".dat", "(k" + std::to_string(n) + ") x\r\n");
    }
    write(L"main.dat", main);
    const PhraseBook book = read(L"main.dat");
    EXPECT_THAT(watched(book), ElementsAre(L"main.dat", L"f1.dat", L"f2.dat", L"f3.dat", L"f4.dat"));
    EXPECT_TRUE(find_phrase_key(book, L"k6", false));
}

TEST_F(PhraseFiles, AWrittenOrNewFileCountsAsChanged) {
    write(L"main.dat", "#include <later.dat>\r\n");
    PhraseBook book = read(L"main.dat");
    EXPECT_FALSE(list_files_changed(book.watched));
    write(L"later.dat", "(k) x\r\n");
    EXPECT_TRUE(list_files_changed(book.watched));
    book = read(L"main.dat");
    EXPECT_FALSE(list_files_changed(book.watched));
    const std::filesystem::path main = folder_.path(L"main.dat");
    std::filesystem::last_write_time(main, std::filesystem::last_write_time(main) + std::chrono::seconds(10));
    EXPECT_TRUE(list_files_changed(book.watched));
    // Held open by another program, as while it is being written: left for a later look.
    const KernelHandle held(CreateFileW(main.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(list_files_changed(book.watched));
}

TEST_F(PhraseFiles, WhichLinesHoldKeys) {
    write(L"keys.dat", "(ab)(cd) text (ef) more\r\n"
                       "*(gh) starred\r\n"
                       "*ij starred word\r\n"
                       "  kl indented word\r\n"
                       "\xE4\xB8\xAD first word\r\n" // U+4E2D: bit 7 of its code is clear
                       "\xE6\x96\x87 not a key\r\n"  // U+6587: it is set
                       ";x semicolon word\r\n"
                       "; comment\r\n"
                       ";; comment2 too\r\n"
                       "-----five hyphens\r\n"
                       "------six\r\n"
                       "#INCLUDE no key\r\n"
                       "(abcdefghijklmnopqrstuvwxyz1234) too long\r\n"
                       "nospace\r\n"
                       "\x1A\r\n"
                       "(after) the end\r\n");
    const PhraseBook book = read(L"keys.dat");
    struct Case {
        std::wstring_view key;
        bool found;
    };
    for (const Case& expected : std::initializer_list<Case>{{L"ab", true},
                                                            {L"cd", true},
                                                            {L"ef", true},
                                                            {L"gh", true},
                                                            {L"*ij", true},
                                                            {L"kl", true},
                                                            {L"中", true},
                                                            {L"文", false},
                                                            {L";x", true},
                                                            {L"comment", false},
                                                            {L";;", false},
                                                            {L"-----five", true},
                                                            {L"------six", false},
                                                            {L"#INCLUDE", false},
                                                            {L"abcdefghijklmnopqrstuvwxyz1234", false},
                                                            {L"nospace", false},
                                                            {L"after", false}}) {
        EXPECT_EQ(find_phrase_key(book, expected.key, false).has_value(), expected.found) << printable(expected.key);
    }
}

TEST_F(PhraseFiles, KeysCompareWithOrWithoutCase) {
    write(L"case.dat", "(ab) lower\r\n(two words) pair\r\n");
    const PhraseBook book = read(L"case.dat");
    EXPECT_EQ(phrase_key_hash(L"AB"), phrase_key_hash(L"(ab)"));
    EXPECT_TRUE(find_phrase_key(book, L"AB", false));
    EXPECT_FALSE(find_phrase_key(book, L"AB", true));
    EXPECT_TRUE(find_phrase_key(book, L"(two words)", true));
    EXPECT_FALSE(find_phrase_key(book, L"two", true));
    EXPECT_FALSE(find_phrase_key(book, L"abc", false));
}

TEST_F(PhraseFiles, AMissingOrEmptyFileGivesNoKeys) {
    EXPECT_TRUE(read(L"none.dat").index.empty());
    write(L"empty.dat", "");
    const PhraseBook book = read(L"empty.dat");
    EXPECT_TRUE(book.text.empty());
    EXPECT_FALSE(find_phrase_key(book, L"a", false));
}

} // namespace
