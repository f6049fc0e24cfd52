#include "StdLib/path.h"
#include "StdLib/text.h"
#include "aids/search/search_state.h"
#include "docstore/encoding/code_pages.h"
#include "support/editor_test.h"

namespace {

class ManyFiles : public EditorTest {
protected:
    static std::string bytes(std::wstring_view text, int codePage) { return encode(text, codePage); }

    static std::wstring in_folder(std::wstring_view pattern) { return path(concat(L"many\\", pattern)); }
};

TEST_F(ManyFiles, ReplaceKeepsEachEncodingAndEveryLineWithoutAHit) {
    const std::string big5 = bytes(L"舊的一行\r\n有\t定位\r\n只\r有 CR\r\n", kCodePageBig5);
    const std::string utf8 = "\xEF\xBB\xBF" + bytes(L"x舊y 舊\nno\n", kCodePageUtf8);
    const std::string utf16 = "\xFF\xFE" + bytes(L"舊\r\n無\r\n", kCodePageUtf16Le);
    const std::string untouched = bytes(L"沒有\n", kCodePageUtf8);
    write_file(L"many\\a.txt", big5);
    write_file(L"many\\b.txt", utf8);
    write_file(L"many\\c.txt", utf16);
    write_file(L"many\\d.txt", untouched);
    write_file(L"many\\sub\\e.txt", bytes(L"舊\n", kCodePageUtf8));
    write_file(L"many\\f.txt", bytes(L"舊的字", kCodePageUtf8)); // one line, without a line end

    EXPECT_EQ(run(concat(L"[C/舊/新/<", in_folder(L"*.txt"), L"]")), L"");
    EXPECT_EQ(read_file(L"many\\a.txt"), bytes(L"新的一行\r\n有\t定位\r\n只\r有 CR\r\n", kCodePageBig5));
    EXPECT_EQ(read_file(L"many\\b.txt"), "\xEF\xBB\xBF" + bytes(L"x新y 新\nno\n", kCodePageUtf8));
    EXPECT_EQ(read_file(L"many\\c.txt"), "\xFF\xFE" + bytes(L"新\r\n無\r\n", kCodePageUtf16Le));
    EXPECT_EQ(read_file(L"many\\d.txt"), untouched);
    EXPECT_EQ(read_file(L"many\\sub\\e.txt"), bytes(L"舊\n", kCodePageUtf8));
    EXPECT_EQ(read_file(L"many\\f.txt"), bytes(L"新的字", kCodePageUtf8));
    EXPECT_EQ(value(L"%Count"), L"5");
    EXPECT_EQ(value(L"%FullName"), L".SEARCH");
    // Each line as it was written, after its replacements.
    EXPECT_EQ(line_text(*gCurrentDocument, 1), L"1:新的一行");
    EXPECT_THAT(printable(text()), testing::HasSubstr("\n1:x新y 新\n"));
}

TEST_F(ManyFiles, SearchListsHitLinesOnceAndTakesSubfolders) {
    // In files only blanks delimit a whole word: "cat," and "(cat" are not one.
    write_file(L"many\\a.txt", "cats cat\ncat cat\nnone\ncat, (cat\n");
    write_file(L"many\\sub\\b.txt", "cat\n");
    EXPECT_EQ(run(concat(L"[L/cat/<W", in_folder(L"*.txt"), L" /s]")), L"");
    EXPECT_EQ(value(L"%Count"), L"3");
    const std::wstring list = text();
    EXPECT_THAT(printable(list), testing::HasSubstr("1:cats cat\n2:cat cat\n"));
    EXPECT_THAT(printable(list), testing::HasSubstr(": found 2\x1B=> cat"));
    EXPECT_THAT(printable(list), testing::HasSubstr("1:cat\n"));

    // Enter in the list opens a file at its hit, with the hit marked.
    EXPECT_EQ(run(L"[top][down]"), L"");
    press(L"enter");
    EXPECT_EQ(std::wstring(file_name_of(value(L"%FullName"))), L"a.txt");
    EXPECT_EQ(value(L"%CharNdx"), L"1");
    EXPECT_EQ(gFoundHighlight, FoundHighlight::FoundLine);
}

TEST_F(ManyFiles, KeepAFileWhoseChangeTheCodePageCannotHold) {
    const std::string big5 = bytes(L"舊\r\n", kCodePageBig5);
    write_file(L"many\\a.txt", big5);
    write_file(L"many\\b.txt", "\xEF\xBB\xBF" + bytes(L"舊\r\n", kCodePageUtf8));
    EXPECT_EQ(run(concat(L"[C/舊/😀/<", in_folder(L"*.txt"), L"]")), L"File/SaveError");
    EXPECT_EQ(read_file(L"many\\a.txt"), big5);
    EXPECT_EQ(read_file(L"many\\b.txt"), "\xEF\xBB\xBF" + bytes(L"😀\r\n", kCodePageUtf8));

    // A NUL byte in a hit line is read as a blank, and the line cannot be written back as it was read.
    const std::string nul = bytes(L"舊", kCodePageUtf8) + std::string("\0x\n", 3);
    write_file(L"zero\\a.txt", nul);
    EXPECT_EQ(run(concat(L"[C/舊/新/<", path(L"zero\\*.txt"), L"]")), L"File/SaveError");
    EXPECT_EQ(read_file(L"zero\\a.txt"), nul);
}

TEST_F(ManyFiles, ASearchInTheListStopsAtItsOldEnd) {
    write_file(L"many\\a.txt", "cat\ncat\n");
    EXPECT_EQ(run(concat(L"[L/cat/<", in_folder(L"*.txt"), L"]")), L"");
    EXPECT_EQ(value(L"%FullName"), L".SEARCH");
    EXPECT_EQ(run(L"[top][/cat/*r]"), L"");
    EXPECT_EQ(value(L"%Count"), L"3");
}

TEST_F(ManyFiles, ARunInADocumentListsEachHitLineOnce) {
    set_text(L"a a\nb\na");
    const Document* searched = gCurrentDocument;
    EXPECT_EQ(run(L"[/a/*r]"), L"");
    EXPECT_EQ(value(L"%Count"), L"3");
    Document* list = find_document(L".SEARCH");
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(printable(text_of(*list)), testing::HasSubstr("\n1:a a\n3:a\n"));
    EXPECT_THAT(printable(text_of(*list)), testing::HasSubstr(" : found 2\x1B=> a\n"));
    // A pseudo-document's: a hit line outside any one code page is saved whole.
    EXPECT_EQ(list->codePage, kCodePageUtf16Le);
    EXPECT_TRUE(list->bom);
    EXPECT_EQ(gCurrentDocument, searched) << "the searched document stays current";
    // Runs that find nothing, a search or a replace, add nothing to the list.
    const std::wstring listed = text_of(*list);
    for (const std::wstring_view missed : {L"[top][/zz/*r]", L"[top][/zz/yy/*nr]"}) {
        EXPECT_EQ(run(missed), L"");
        EXPECT_EQ(printable(text_of(*list)), printable(listed)) << printable(missed);
    }
}

TEST_F(ManyFiles, RefuseAFolderThatIsNotThereAndAnEmptyPattern) {
    set_text(L"abc");
    EXPECT_EQ(run(concat(L"[L/abc/<", path(L"nowhere\\*.txt"), L"]")), L"File/NameError");
    write_file(L"many\\a.txt", "abc\n");
    EXPECT_EQ(run(concat(L"[C///<", in_folder(L"*.txt"), L"]")), L"");
    EXPECT_EQ(read_file(L"many\\a.txt"), "abc\n");
}

} // namespace
