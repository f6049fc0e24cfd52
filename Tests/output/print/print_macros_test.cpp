#include "StdLib/text.h"
#include "aids/search/search_state.h"
#include "docstore/encoding/text_file.h"
#include "edit/marks/mark.h"
#include "support/editor_test.h"

namespace {

// A replace that finds nothing would stop the key repetition of later tests.
const KeptGlobals kKept(gSearchMissed);

using PrintMacros = EditorTest;

TEST_F(PrintMacros, DeletcodeStripsThePrintCodes) {
    check_edits({
        {.before = L"~{??9};~[MT;1000];~T24;~{!Format;WORD}\n正文~L6;與~[CF;標楷體];字型",
         .macro = L"[deletcode 1]",
         .after = L"\n正文與字型"},
        {.before = L"沒有控制碼", .macro = L"[deletcode 1]", .after = L"沒有控制碼"},
    });
}

TEST_F(PrintMacros, SavemarkWritesTheMarkAndLeavesTheDocument) {
    set_text(L"甲\n乙\n丙");
    gCurrentDocument->fileName = path(L"text.txt");
    ASSERT_EQ(run(L"[down][mark line][down][mark line][savemark part.txt]"), L"");
    EXPECT_EQ(gCurrentDocument->fileName, path(L"text.txt"));
    EXPECT_EQ(text(), L"甲\n乙\n丙");
    EXPECT_TRUE(*gCurrentMark);
    EXPECT_EQ(read_text_file(path(L"part.txt")), L"乙\r\n丙\r\n");
}

} // namespace
