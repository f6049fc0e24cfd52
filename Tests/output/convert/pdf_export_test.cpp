#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/open.h"
#include "macro/variables/results.h"
#include "output/print/print_fixture.h"

namespace {

using PdfExport = PrintTest;

constexpr std::string_view kBig5Text = "\xA4\xA4\xA4\xE5\r\n"; // 中文

TEST_F(PdfExport, OnlyANewlyWrittenTargetCountsAsSuccess) {
    write_printer_ini("PaperCode=9\r\n");
    write_file(L"a.txt", kBig5Text);
    write_file(L"a.pdf", "an old one");
    expect_box(); // the print program is missing, and where it is expected is said
    ASSERT_EQ(run(L"[txttopdf a.txt a.pdf /Mute]"), L"");
    EXPECT_EQ(gError, 1);
    EXPECT_THAT(printable(boxes().back()), testing::HasSubstr("corvel.exe"));

    install_stand_in(L"corvel.exe");
    ASSERT_EQ(run(L"[txttopdf a.txt a.pdf /MUTE]"), L"");
    EXPECT_EQ(gError, 0);
    EXPECT_EQ(read_file(L"a.pdf"), "written by the stand-in\n");
    const std::string record = record_of(L"corvel.exe");
    EXPECT_THAT(record, testing::HasSubstr(printable(concat(L".tmp\" /XP='", path(L"a.pdf"), L"' /Del /I='"))))
        << "the copy's name in double quotes";
    EXPECT_EQ(recorded_input(record), "~{??9};~{SOURCE;NULL};~{!Format;WORD}\r\n" + std::string(kBig5Text))
        << "in the source's own code page";
    EXPECT_EQ(temp_file_count(), 0u);
    DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());

    // A character that the source's code page lacks is not lost: the copy goes in UTF-8 with its mark.
    ASSERT_TRUE(open_document(path(L"a.txt")));
    ASSERT_EQ(gCurrentDocument->codePage, 950);
    set_text(L"中文 \U0001F600");
    ASSERT_EQ(run(L"[txttopdf a.txt a.pdf /Mute]"), L"");
    EXPECT_EQ(gError, 0);
    EXPECT_EQ(recorded_input(record_of(L"corvel.exe")), "\xEF\xBB\xBF~{??9};~{SOURCE;NULL};~{!Format;WORD}\r\n" +
                                                            encode(L"中文 \U0001F600", kCodePageUtf8) + "\r\n");
    EXPECT_EQ(gCurrentDocument->codePage, 950) << "the document keeps its own code page";
    EXPECT_EQ(temp_file_count(), 0u);
    DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());

    write_file(L"a.pdf", "an old one");
    SetEnvironmentVariableW(L"STAND_IN_WRITES_NOTHING", L"1");
    const ScopeExit unset([] { SetEnvironmentVariableW(L"STAND_IN_WRITES_NOTHING", nullptr); });
    expect_box();
    ASSERT_EQ(run(L"[txttopdf a.txt a.pdf /Mute]"), L"");
    EXPECT_EQ(gError, 1) << "an old target is no success";
    EXPECT_EQ(boxes().back(), get_message_text(L"Word/TextToPDFError"));
    EXPECT_EQ(temp_file_count(), 0u);
}

TEST_F(PdfExport, SourcesAndTargetsByName) {
    install_stand_in(L"corvel.exe");
    write_printer_ini("");
    write_file(L"v1.0\\notes", "x\r\n");
    write_file(L"b.txt", "on disk\r\n");

    // An open source, named by a relative path: its unsaved text is exported, and it stays open.
    ASSERT_TRUE(open_document(path(L"b.txt")));
    set_text(L"in memory");
    gCurrentDocument->modified = true;
    ASSERT_EQ(run(L"[txttopdf b.txt]"), L"");
    EXPECT_EQ(gError, 0);
    EXPECT_TRUE(path_exists(path(L"b.pdf")));
    EXPECT_THAT(recorded_input(record_of(L"corvel.exe")), testing::HasSubstr("in memory"));
    EXPECT_EQ(text(), L"in memory");
    EXPECT_TRUE(gCurrentDocument->modified);
    // Named while another document is current, it becomes the current one.
    Document* const source = gCurrentDocument;
    ASSERT_EQ(run(L"[new]"), L"");
    ASSERT_NE(gCurrentDocument, source);
    ASSERT_EQ(run(L"[txttopdf b.txt]"), L"");
    EXPECT_EQ(gCurrentDocument, source);
    (void)record_of(L"corvel.exe");
    DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());
    const std::wstring nothingToUndo = run(L"[undo]");
    EXPECT_EQ(text(), L"in memory") << "the copy left no undo step: " << printable(nothingToUndo);
    DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());

    const struct {
        std::wstring macro;
        std::wstring target;
    } cases[] = {
        {L"[txttopdf v1.0\\notes]", path(L"v1.0\\notes.pdf")}, // a "." in a folder does not cut the name
        {concat(L"[txttopdf b.txt \"", path(L"it's.pdf"), L"\"]"), path(L"it's.pdf")},
    };
    for (const auto& [macro, target] : cases) {
        SCOPED_TRACE(printable(macro));
        ASSERT_EQ(run(macro), L"");
        EXPECT_EQ(gError, 0);
        EXPECT_EQ(read_file(target), "written by the stand-in\n");
        (void)record_of(L"corvel.exe");
        DeleteFileW((program_path(L"corvel.exe") + L".record").c_str());
    }
    expect_box();
    ASSERT_EQ(run(L"[txttopdf missing.txt]"), L"");
    EXPECT_EQ(gError, 1);
    EXPECT_FALSE(path_exists(path(L"missing.pdf")));
    EXPECT_EQ(temp_file_count(), 0u);
}

} // namespace
