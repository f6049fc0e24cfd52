#include "docstore/files/files_test.h"
#include "screen/services.h"

#include "StdLib/scope.h"
#include "docstore/model/working_line.h"
#include "edit/services.h"

namespace {

using Opening = FilesTest;

TEST_F(Opening, ANameIsNeverReadAsMacroText) {
    const std::wstring name = L"a][q] %Line.txt";
    write_file(name, "inside");
    ASSERT_TRUE(call_command(L"e", {name}));
    EXPECT_EQ(current_name(), name);
    write_file(name, "again");
    reload_document(name);
    EXPECT_EQ(text(), L"again");
    EXPECT_EQ(run(L"[%whole=%FullName][force quit][e \"%whole\"]"), L"");
    EXPECT_EQ(current_name(), name);
    EXPECT_EQ(gDocumentCount, 2);
}

TEST_F(Opening, AFixedLengthWrapsTheScreenThere) {
    const ScopedValue reflow(gScreenReflow, 0);
    write_file(L"plain.txt", "abc");
    write_file(L"fixed.txt", "abc");
    ASSERT_EQ(run(L"[e plain.txt /TAB=4]"), L"");
    EXPECT_EQ(gScreenReflow, 0);
    ASSERT_EQ(run(L"[e fixed.txt /FIXLEN=20]"), L"");
    EXPECT_EQ(current_name(), L"fixed.txt");
    EXPECT_EQ(gScreenReflow, 21);
}

TEST_F(Opening, EveryNameOfAnOpenFileOnlySwitchesToIt) {
    define(L"OnOpen", L"[%@opened=%@opened+1]");
    run(L"[%@opened=0]");
    CreateDirectoryW(L"sub", nullptr);
    open(L"my file.txt", "x");
    for (const auto* name : {L"my file.txt", L"\"MY FILE.TXT\"", LR"(.\my file.txt)", LR"(sub\..\my file.txt)"}) {
        EXPECT_EQ(run(concat(L"[e][e ", name, L"]")), L"");
        EXPECT_EQ(text(), L"x") << printable(name);
    }
    EXPECT_EQ(gDocumentCount, 2);
    EXPECT_EQ(value(L"%@opened"), L"1");
}

TEST_F(Opening, UnusableNamesAreRefused) {
    set_option(L"PROTECTDRIVE", L"p..r");
    const std::wstring tooLongInFull(255, L'x');
    for (const std::wstring_view name : {L"q:\\a.txt", L"a<b.txt", L"nul", L"\"\"", tooLongInFull.c_str()})
        for (const auto* command : {L"[e ", L"[n "})
            EXPECT_EQ(run(concat(command, name, L"]")), L"File/NameError") << printable(concat(command, name));
    EXPECT_EQ(gDocumentCount, 1);
}

TEST_F(Opening, FoldersAndPatternsAreListed) {
    CreateDirectoryW(L"sub", nullptr);
    store_xdef(L"dir", MacroText(L"[%@listed=\"%1\"]"));
    for (const auto* name : {L"*.txt", L"c:", L".", L"..", L"sub"}) {
        EXPECT_EQ(open_document(name), nullptr);
        EXPECT_EQ(value(L"%@listed"), name);
    }
}

TEST_F(Opening, CommandsMoveRoundTheRing) {
    run(L"[n a][e b][e c]");
    const std::pair<std::wstring_view, std::wstring_view> steps[] = {
        {L"[e]", L"a"},         {L"[last edit]", L"c"}, {L"[last edit]", L"a"}, {L"[prev file]", L"c"},
        {L"[prev file]", L"b"}, {L"[q c]", L"b"},       {L"[last edit]", L"b"}, {L"[q]", L"a"},
    };
    for (const auto& [macro, name] : steps) {
        EXPECT_EQ(run(macro), L"");
        EXPECT_EQ(current_name(), name) << printable(macro);
    }
}

// Its place may lie outside a window that has shrunk since: the row goes to the middle, the view to the cursor.
TEST_F(Opening, ADocumentComesBackIntoTheWindow) {
    run(L"[n a]");
    std::wstring text;
    for (int k = 0; k < 40; ++k)
        text += std::wstring(300, L'x') + L'\n';
    set_text(text);
    run(L"[line 36]");
    Document& document = *gCurrentDocument;
    run(L"[e b]");
    document.row = gTextRows + 3;
    document.column = 150;
    document.firstShownColumn = 0;
    activate_document(document);
    EXPECT_EQ(document.row, gTextRows / 2);
    EXPECT_EQ(document.firstShownColumn, ((150 + 1) / gHScrollStep - 3) * gHScrollStep);
    EXPECT_EQ(document.column, 150);
}

TEST_F(Opening, RenamingChecksTheNameAndSetsTheModifiedMark) {
    run(L"[e a.txt][e b.txt]");
    EXPECT_EQ(run(L"[n A.TXT]"), L"File/NameDuplicate");
    EXPECT_EQ(run(L"[n .undo]"), L"File/NameError");
    EXPECT_EQ(run(L"[n new name.txt]"), L"");
    EXPECT_EQ(gCurrentDocument->fileName, path(L"new name.txt"));
    EXPECT_TRUE(gCurrentDocument->modified);
    run(L"[n .NOTES]");
    EXPECT_FALSE(gCurrentDocument->modified);
}

TEST_F(Opening, TheFolderAndTheColoursFollowTheDocument) {
    CreateDirectoryW(L"sub", nullptr);
    define(L"FileColor1", L"[%@log=\"%@log 1\"]");
    define(L"FileColor2", L"[%@log=\"%@log 2\"]");
    run(L"[%@log=\"-\"][e a.txt]");
    set_option(L"TWOFILECOLOR", L"ON");
    set_option(L"FOLLOWPATH", L"ON");
    const std::wstring sub = path(L"sub");
    run(LR"([e sub\b.txt][e c.txt][e .LIST])");
    EXPECT_EQ(current_folder(), sub);
    run(LR"([e ..\a.txt])");
    EXPECT_EQ(current_folder(), folder_of(sub));
    EXPECT_EQ(value(L"%@log"), L"- 2 1");
}

TEST_F(Opening, TheMemoryListFindsItsNamesByColumn) {
    run(L"[e .中文甲][e .b][e .MEMORY_DIR]");
    set_text(L"name\n========= ====\n.中文甲 * 12\n.b        3");
    select_line(3);
    run(L"[dir.delete]");
    EXPECT_EQ(find_document(L".b"), nullptr);
    EXPECT_EQ(gLineBuf, L".b        3 <<=== QUIT");
    select_line(2);
    run(L"[dir.load]");
    EXPECT_EQ(current_name(), L".中文甲");
}

TEST_F(Opening, PatternsBecomeFullPaths) {
    CreateDirectoryW(L"sub", nullptr);
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L".txt", L"*.txt"}, {L"*.", L"*."}, {L"sub", L"sub\\*.*"}, {L".", L"*.*"}, {L"sub\\..\\a", L"a"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(normalize_path_pattern(name, ExpandFolder::Yes), join_path(current_folder(), expected));
    EXPECT_EQ(normalize_path_pattern(L"sub"), path(L"sub"));
    EXPECT_FALSE(change_directory(L"missing"));
}

} // namespace
