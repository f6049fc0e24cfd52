#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "edit/reflow/long_lines.h"
#include "macro/services.h"
#include "support/editor_test.h"

namespace {

constexpr std::string_view kBom = "\xef\xbb\xbf";

class LongLines : public EditorTest {
protected:
    // The current document saved as a.txt with these lines, exported to a.long.
    static std::string exported(std::wstring_view lines) {
        write_file(L"a.txt", encode(lines, kCodePageUtf8));
        EXPECT_NE(reload_document(path(L"a.txt")), nullptr);
        EXPECT_EQ(run(L"[txttolong]"), L"");
        const std::string file = read_file(L"a.long");
        EXPECT_TRUE(file.starts_with(kBom));
        return file.substr(std::min(file.size(), kBom.size()));
    }
};

TEST_F(LongLines, JoinEachParagraphIntoOneLine) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        // Short lines ending a sentence end their paragraph; an empty line stays.
        {L"今天天氣很好我們去，\n看花。\n\n明天下雨我們在家裡，\n看書。",
         L"今天天氣很好我們去，看花。\r\n\r\n明天下雨我們在家裡，看書。\r\n"},
        // HTML's special characters become entities; a line indented deeper than the next opens a paragraph.
        {L"  a <b> & \"c\" 'd'。\n今天天氣很好我們去，",
         L"\r\na&nbsp;&lt;b&gt;&nbsp;&amp;&nbsp;&quot;c&quot;&nbsp;&apos;d&apos;。\r\n今天天氣很好我們去，"},
        // A table keeps its lines as they are.
        {L"今天天氣很好我們去，\n┌─┐\n│<│\n└─┘\n看花。", L"今天天氣很好我們去，\r\n┌─┐\r\n│<│\r\n└─┘\r\n看花。\r\n"},
    };
    for (const auto& [lines, after] : cases)
        EXPECT_EQ(exported(lines), encode(after, kCodePageUtf8)) << printable(lines);
}

TEST_F(LongLines, ExportTheNamedDocumentAndNeverItsOwnFile) {
    write_file(L"other.txt", encode(L"別的文件。", kCodePageUtf8));
    ASSERT_NE(open_document(path(L"other.txt")), nullptr);
    set_text(L"改過的內容。");
    write_file(L"a.txt", "current");
    ASSERT_NE(open_document(path(L"a.txt")), nullptr);
    EXPECT_EQ(run(L"[txttolong other.txt out.html]"), L"");
    EXPECT_EQ(read_file(L"out.html"), std::string(kBom) + encode(L"改過的內容。", kCodePageUtf8));
    EXPECT_EQ(status_text(), L"轉檔完成！");

    write_file(L"target.long", "old");
    const std::pair<std::wstring_view, std::wstring_view> refused[] = {
        {L"[txttolong missing.txt target.long]", L"File/LongNoSource"},
        {L"[txttolong a.txt a.txt]", L"File/LongOntoSource"},
        {L"[txttolong other.txt OTHER.TXT]", L"File/LongOntoSource"},
    };
    for (const auto& [macro, key] : refused)
        EXPECT_EQ(run(macro), key) << printable(macro);
    EXPECT_EQ(read_file(L"target.long"), "old");
    EXPECT_EQ(read_file(L"a.txt"), "current");
    EXPECT_EQ(read_file(L"other.txt"), encode(L"別的文件。", kCodePageUtf8));

    // A file that is not open is opened, and stays open. A line as wide as the widest goes on in the next one.
    write_file(L"closed.txt", encode(L"關著的。", kCodePageUtf8));
    EXPECT_EQ(run(L"[txttolong closed.txt]"), L"");
    EXPECT_EQ(read_file(L"closed.long"), std::string(kBom) + encode(L"關著的。", kCodePageUtf8));
    EXPECT_NE(find_document(path(L"closed.txt")), nullptr);
}

TEST_F(LongLines, AnUnnamedDocumentGoesToTheTemporaryFolder) {
    set_text(L"沒有名字。");
    ASSERT_EQ(run(L"[n .scratch][txttolong]"), L"");
    EXPECT_EQ(read_file(temp_path(L"noname.long")), std::string(kBom) + encode(L"沒有名字。", kCodePageUtf8));
}

} // namespace
