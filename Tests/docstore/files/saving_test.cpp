#include "docstore/files/files_test.h"

#include "docstore/files/save.h"
#include "docstore/files/table_list.h"
#include "docstore/files/write.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "support/editor_state.h"

#include <filesystem>

using namespace std::literals;

namespace {

class Saving : public FilesTest {
protected:
    void open_big5(std::wstring_view name, std::wstring_view newText) {
        open(name, kSentenceBig5);
        set_text(newText);
        mark_modified(*gCurrentDocument);
        define(L"ANSISaveConflict", L"[%@reports=%@reports+1]");
        run(L"[%@reports=0]");
    }

    static std::ptrdiff_t file_count() { return std::ranges::distance(std::filesystem::directory_iterator(L".")); }
};

TEST_F(Saving, ACharacterThatTheCodePageLacksMakesTheFileUtf8) {
    for (const std::wstring_view command : {L"[save][q]", L"[file]"}) {
        open_big5(L"a.txt", L"中\n한é");
        write_file(L"a.txt.unicode", "mine");
        ASSERT_EQ(run(command), L"");
        EXPECT_EQ(read_file(L"a.txt"), "\xe4\xb8\xad\r\n\xed\x95\x9c\xc3\xa9\r\n");
        EXPECT_EQ(read_file(L"a.ansi.txt"), "\xa4\xa4\r\n??\r\n");
        EXPECT_EQ(read_file(L"a.txt.unicode"), "mine");
        EXPECT_EQ(file_count(), 3);
        EXPECT_EQ(value(L"%@reports"), L"1");
        EXPECT_EQ(gString, L"#2 => (한)é");
        EXPECT_EQ(gDocumentCount, 1);
    }
}

TEST_F(Saving, AConflictIsDescribedAndFollowsItsSettings) {
    ini_write_string({L"AnsiConflict", L"SaveAnsiTxt"}, L"0");
    ini_write_string({L"AnsiConflict", L"SetNewFile"}, L"1");
    define(L"NewFileCodepage", L"[%@offered=1]");
    open_big5(L"a.txt", L"ab0123456789𠀀" + std::wstring(80, L'x'));
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(gString, L"#1 => 0123456789(𠀀)" + std::wstring(46, L'x'));
    EXPECT_EQ(gCurrentDocument->codePage, kCodePageUtf8);
    EXPECT_EQ(file_count(), 1);
    EXPECT_EQ(value(L"%@offered"), L"1");
    EXPECT_EQ(ini_get_string({L"AnsiConflict", L"SetNewFile"}), L"2");

    ini_write_string({L"AnsiConflict", L"DontAsk"}, L"1");
    open_big5(L"b.txt", L"中한");
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(read_file(L"b.txt"), "\xa4\xa4?\r\n");
    EXPECT_EQ(gCurrentDocument->codePage, kCodePageBig5);
    EXPECT_EQ(value(L"%@reports"), L"0");
}

TEST_F(Saving, AFailureAtAnyStageLeavesTheOldFileAndTheDocumentAsTheyWere) {
    using enum ReplacementStage;
    for (const std::wstring_view newText : {L"plain", L"한"}) {
        open_big5(L"a.txt", newText);
        for (const ReplacementStage stage : {Create, Write, Flush, Swap})
            for (const std::wstring_view command : {L"[save]", L"[file /NOCR]", L"[all save]"}) {
                const ScopedValue fullDisk(gFailingReplacementStage, stage);
                EXPECT_EQ(run(command), L"File/SaveError");
                ASSERT_EQ(current_name(), L"a.txt");
                EXPECT_TRUE(gCurrentDocument->modified);
                EXPECT_EQ(gCurrentDocument->codePage, kCodePageBig5);
                EXPECT_EQ(gCurrentDocument->lineEnd, LineEnd::CrLf);
                EXPECT_EQ(read_file(L"a.txt"), kSentenceBig5);
                EXPECT_EQ(file_count(), 1);
            }
    }
}

TEST_F(Saving, OntoAFullDiskKeepsTheOldFileWholeAndTheDocumentModified) {
    const wchar_t* disk = _wgetenv(L"TAVOLEX_FULL_DISK");
    if (!disk)
        GTEST_SKIP() << "there is no full disk to test with";
    const std::wstring target = std::wstring(disk) + L"\\稿.txt";
    const std::string old(400'000, 'o');
    write_file(target, old);
    open(target, old);
    // Fewer units than the disk has room for, but three bytes each.
    set_text(std::wstring(250'000, L'中'));
    mark_modified(*gCurrentDocument);
    EXPECT_EQ(run(L"[save /CP=UTF8]"), L"File/SaveError");
    EXPECT_TRUE(gCurrentDocument->modified);
    EXPECT_TRUE(read_file(target) == old);
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(std::filesystem::path(disk))), 1);
    run(L"[force quit]");
    std::filesystem::remove(target);
}

TEST_F(Saving, ATextLargerThanTheDiskIsRefusedBeforeWriting) {
    open_big5(L"a.txt", L"x");
    const ScopedValue huge(gCurrentDocument->storedUnits, INT64_MAX);
    EXPECT_EQ(run(L"[save]"), L"File/NoDiskSpace");
}

TEST_F(Saving, OptionWordsShapeOneFileOnly) {
    open_big5(L"a.txt", L"a中文");
    const std::pair<std::wstring_view, std::string_view> cases[] = {
        {L"/CP=65001 /BOM", "\xef\xbb\xbf\x61\xe4\xb8\xad\xe6\x96\x87\r\n"},
        {L"/CP=1201 /FIXLEN=2", "\0a\x4e\x2d\0\r\0\n"sv},
        {L"/FIXLEN=4", "a\xa4\xa4\r\n"},
        {L"/CP=utf8 0=3", "a\r\n"},
        {L"", "a\xa4\xa4\xa4\xe5\r\n"},
    };
    for (const auto& [words, bytes] : cases) {
        ASSERT_EQ(run(concat(L"[save b.txt ", words, L"]")), L"");
        EXPECT_EQ(read_file(L"b.txt"), bytes) << printable(words);
    }
    EXPECT_TRUE(gCurrentDocument->modified);
    run(L"[save /NOCR][save]");
    EXPECT_EQ(read_file(L"a.txt"), "a\xa4\xa4\xa4\xe5\n");
}

// The tool bar's button writes a GB copy beside the file and leaves the document as it was.
TEST_F(Saving, TheGbButtonWritesACopyInGbk) {
    open_big5(L"a.txt", L"a中文");
    EXPECT_EQ(run(L"[icon_big5gb]"), L"");
    EXPECT_EQ(read_file(L"a.txt.gb"), "a\xd6\xd0\xce\xc4\r\n");
    EXPECT_EQ(read_file(L"a.txt"), kSentenceBig5);
    EXPECT_TRUE(gCurrentDocument->modified);
    EXPECT_EQ(gCurrentDocument->codePage, 950);
}

TEST_F(Saving, OptionsOfSetChooseTheEncodingAndTheLineEnd) {
    open_big5(L"a.bat", L"中");
    const auto saved_with = [&](std::wstring_view option, std::wstring_view value) {
        set_option(option, value);
        EXPECT_EQ(run(L"[save]"), L"");
        return read_file(L"a.bat");
    };
    EXPECT_EQ(saved_with(L"FILECODEPAGE", L"UTF8"), "\xef\xbb\xbf\xe4\xb8\xad\r\n");
    EXPECT_EQ(saved_with(L"FILECODEPAGE", L"65001-bom"), "\xe4\xb8\xad\r\n");
    EXPECT_EQ(saved_with(L"EOL", L"CR"), "\xe4\xb8\xad\r");
    EXPECT_EQ(saved_with(L"SAVEWITHOUTCR", L"ON"), "\xe4\xb8\xad\n");
    EXPECT_EQ(saved_with(L"ANSIFILE", L"bat"), "\xa4\xa4\n");
    set_option(L"CODEPAGE", L"936");
    EXPECT_EQ(saved_with(L"AUTOCONVERT", L"ON"), "\xd6\xd0\n");
    EXPECT_EQ(gCurrentDocument->codePage, kCodePageGbk);
}

// Only a save changes a user's file: opening it, or starting with it, converts nothing, whatever the settings.
TEST_F(Saving, AutomaticConversionNeverRewritesAFileOnOpening) {
    constexpr std::string_view kGbk = "\xc4\xe3\xba\xc3\xa3\xac\xca\xc0\xbd\xe7\r\n"; // 你好，世界
    set_option(L"CODEPAGE", L"65001");
    set_option(L"BOM", L"ON");
    set_option(L"AUTOCONVERT", L"ON");
    define(L"OnOpen", L"[%@opened=%@opened+1]");
    run(L"[%@opened=0]");
    open(L"gbk.txt", kGbk);
    open(L"big5.txt", kSentenceBig5);
    convert_open_documents();
    EXPECT_EQ(read_file(L"gbk.txt"), kGbk);
    EXPECT_EQ(read_file(L"big5.txt"), kSentenceBig5);
    EXPECT_EQ(gCurrentDocument->codePage, kCodePageBig5);
    EXPECT_NE(find_document(path(L"gbk.txt"))->codePage, kCodePageUtf8);
    EXPECT_FALSE(gCurrentDocument->modified);
    EXPECT_EQ(value(L"%@opened"), L"2");
}

// The rewrite is for a document that still reads its file, which no caller's document does any more.
TEST_F(Saving, AForcedCopyNeedsEachOfItsConditions) {
    write_file(L"source.txt", "x");
    std::optional<InputFile> source = InputFile::open(path(L"source.txt"));
    const struct {
        bool reading;
        std::wstring_view autoConvert, codePage, name, text;
        bool written;
    } cases[] = {
        {true, L"ON", L"65001", L"a.txt", L"中", true},   {false, L"ON", L"65001", L"a.txt", L"中", false},
        {true, L"OFF", L"65001", L"a.txt", L"中", false}, {true, L"ON", L"", L"a.txt", L"中", false},
        {true, L"ON", L"950", L"a.txt", L"中", false},    {true, L"ON", L"65001", L"a.bat", L"中", false},
        {true, L"ON", L"936", L"a.txt", L"中한", false},
    };
    for (const auto& [reading, autoConvert, codePage, name, text, written] : cases) {
        SCOPED_TRACE(testing::PrintToString(concat(autoConvert, L" ", codePage, L" ", name, L" ", text)));
        const ScopedValue keptEncoding(gDefaultEncoding, Encoding{});
        set_option(L"ANSIFILE", L"bat");
        set_option(L"AUTOCONVERT", autoConvert);
        if (!codePage.empty())
            set_option(L"CODEPAGE", codePage);
        open(name, kSentenceBig5);
        set_text(text);
        const ScopedValue stream(gCurrentDocument->stream, reading ? &*source : nullptr);
        write_forced_codepage_copy(*gCurrentDocument, gCurrentDocument->fileName);
        EXPECT_EQ(read_file(name), written ? "\xe4\xb8\xad\r\n"s : std::string(kSentenceBig5));
        EXPECT_EQ(gCurrentDocument->codePage, written ? kCodePageUtf8 : kCodePageBig5);
        run(L"[force quit]");
    }
}

TEST_F(Saving, OnlyItsOwnFileMakesADocumentUnmodified) {
    open_big5(L"a.txt", L"x");
    CreateDirectoryW(L"folder", nullptr);
    run(L"[save folder]");
    EXPECT_EQ(read_file(L"folder\\a.txt"), "x\r\n");
    EXPECT_TRUE(gCurrentDocument->modified);
    run(LR"([save .\A.TXT])");
    EXPECT_FALSE(gCurrentDocument->modified);
    EXPECT_EQ(gInfoKey, L"File/SaveOK");
    EXPECT_EQ(gCurrentDocument->loadTime, file_status(L"a.txt")->writeTime);
}

TEST_F(Saving, ABadNameStopsAUserButOnlySetsErrorForAMacro) {
    run(L"[e .REPORT]");
    EXPECT_EQ(run(L"[file]"), L"");
    EXPECT_EQ(gError, 1);
    EXPECT_EQ(current_name(), L".REPORT");
    const ScopedValue typed(gTypedCommand, true);
    EXPECT_EQ(run(L"[save]"), L"File/CannotSaveInternal");
    EXPECT_EQ(run(concat(L"[save ", std::wstring(300, L'x'), L"]")), L"File/NameError");
    EXPECT_EQ(file_count(), 0);
}

TEST_F(Saving, AWriteProtectedFileIsReplacedOnlyOnceItsDocumentIsUnlocked) {
    write_file(L"a.txt", "old");
    SetFileAttributesW(L"a.txt", FILE_ATTRIBUTE_READONLY);
    run(L"[e a.txt]");
    EXPECT_EQ(run(L"[save]"), L"File/SaveProtected");
    set_option(L"FILEREADONLY", L"OFF");
    EXPECT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(read_file(L"a.txt"), "old\r\n");
    EXPECT_TRUE(file_status(L"a.txt")->attributes & FILE_ATTRIBUTE_READONLY);
}

// Converting a write-protected file, or saving another document over it, replaces it; it stays write-protected.
TEST_F(Saving, AWriteProtectedFileKeepsItsAttributesWhenReplaced) {
    const struct {
        std::wstring_view macro;
        std::string_view file;
    } cases[] = {
        {L"[e a.txt][save /NOCR]", "old\n"},
        {L"[e a.txt][save /CP=65001 /BOM]", "\xEF\xBB\xBFold\r\n"},
        {L"[e b.txt][save a.txt]", "other\r\n"},
    };
    for (const auto& [macro, file] : cases) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        write_file(L"b.txt", "other");
        SetFileAttributesW(path(L"a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        write_file(L"a.txt", "old");
        SetFileAttributesW(path(L"a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(read_file(L"a.txt"), file);
        EXPECT_TRUE(file_status(path(L"a.txt"))->attributes & FILE_ATTRIBUTE_READONLY);
    }
    SetFileAttributesW(path(L"a.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Saving, SoftWrappedRowsAreJoinedEveryTime) {
    open_big5(L"a.txt", L"a\nb\nc\nd\ne");
    Document& document = *gCurrentDocument;
    document.joinSoftWraps = true;
    for (const LineNo lineNo : {0, 1, 2, 3})
        find_line(document, lineNo)->flags = lineNo % 2 ? kSoftRow : kSoftRow | kSoftHead;
    run(L"[save][save]");
    EXPECT_EQ(read_file(L"a.txt"), "ab\r\ncd\r\ne\r\n");
    EXPECT_EQ(document_as_utf8(document), "ab\r\ncd\r\ne\r\n");
}

TEST_F(Saving, ATableReplacesOnlyItsOwnLineInTheList) {
    const std::wstring list = user_path(L"TABLE.LST");
    write_file(list, "t.TAB2   1   1   1   1    1\r\nt.TAB   2   2   2   2    2\r\nz.TAB   3   3   3   3    3\r\n");
    ASSERT_TRUE(adopt_table_file(*gCurrentDocument, table_file_path(L"t.TAB"), {1000, 2, 3, 4, 5}));
    ASSERT_TRUE(adopt_table_file(*gCurrentDocument, table_file_path(L"中.TAB"), {1, 2, 3, 4, 5}));
    EXPECT_EQ(read_file(list), "t.TAB2   1   1   1   1    1\r\nt.TAB 1000   2   3   4    5\r\n"
                               "z.TAB   3   3   3   3    3\r\n\xa4\xa4.TAB   1   2   3   4    5\r\n");
    EXPECT_EQ(gCurrentDocument->fileName, user_path(L"TABLE\\中.TAB"));
}

TEST_F(Saving, ATableNameWithoutATableIsSavedAsItIs) {
    expect_box(IDYES);
    EXPECT_EQ(run(L"[save t.TAB]"), L"");
    EXPECT_EQ(gInfoKey, L"File/SaveAsNormal");
    EXPECT_TRUE(path_exists(L"t.TAB"));
}

} // namespace
