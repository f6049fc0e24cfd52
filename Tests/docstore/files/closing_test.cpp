#include "docstore/files/files_test.h"

#include "docstore/files/close.h"
#include "docstore/model/working_line.h"
#include "edit/services.h"
#include "support/editor_state.h"

namespace {

// Stands for the user's answer to a hook's dialog.
void cmd_press(const CommandArgs& args) {
    gPushButton = to_int(args.token(1));
}

constexpr CommandEntry kTestCommands[] = {{L"test.press", cmd_press}};
const Registration kCommandsRegistered(kTestCommands);

// What the close question's hook does, whether a.txt, changed from "old" to "new", is closed, and what its file holds
// afterwards.
struct QuitAnswer {
    std::wstring_view hook;
    bool closes;
    std::string_view file;
};

constexpr QuitAnswer kQuitAnswers[] = {
    {L"[test.press 2]", false, "old"},
    {L"[test.press 1][save missing\\a.txt]", false, "old"},
    {L"[test.press 1][save .INTERNAL]", false, "old"},
    {L"[test.press 3]", true, "old"},
    {L"[test.press 1][save]", true, "new\r\n"},
    {L"[file]", true, "new\r\n"},
};

class Closing : public FilesTest {
protected:
    void open_modified(std::wstring_view name, std::wstring_view newText) {
        open(name, "old");
        replace_line_text(*gCurrentDocument, newText);
    }
};

TEST_F(Closing, AModifiedDocumentClosesOnlyWhenTheHookLetsIt) {
    for (const auto& [hook, closes, file] : kQuitAnswers) {
        open_modified(L"a.txt", L"new");
        define(L"quitask", hook);
        run(L"[q]");
        EXPECT_EQ(gDocumentCount, closes ? 1 : 2) << printable(hook);
        EXPECT_EQ(read_file(L"a.txt"), file) << printable(hook);
    }
}

// Chosen from the list of open documents, a modified one is asked about as if it were the current one.
TEST_F(Closing, ClosingFromTheListAsksAsClosingTheCurrentOneDoes) {
    for (const auto& [hook, closes, file] : kQuitAnswers) {
        SCOPED_TRACE(printable(hook));
        open_modified(L"a.txt", L"new");
        open(L"b.txt", "b");
        define(L"quitask", hook);
        ASSERT_EQ(run(L"[mdir]"), L"");
        Document& list = *gCurrentDocument;
        LineNo lineNo = 2;
        while (lineNo < list.totalLines && !line_text(list, lineNo).starts_with(path(L"a.txt")))
            ++lineNo;
        ASSERT_LT(lineNo, list.totalLines);
        select_line(lineNo);
        load_working_line();
        // A save that fails in the hook leaves its own error; the document stays open and the list comes back.
        run(L"[dir.delete]");
        EXPECT_EQ(gCurrentDocument, &list);
        EXPECT_EQ(find_document(path(L"a.txt")) == nullptr, closes);
        EXPECT_EQ(line_text(list, lineNo).ends_with(L" <<=== QUIT"), closes);
        EXPECT_EQ(read_file(L"a.txt"), file);
        reset_documents();
    }
}

TEST_F(Closing, WithoutAHookToAskUnsavedTextStaysOpen) {
    open_modified(L"a.txt", L"new");
    gDefMacros = {};
    expect_box();
    run(L"[q]");
    EXPECT_EQ(current_name(), L"a.txt");
}

TEST_F(Closing, ForceQuitAndClosingByNameAskNothing) {
    define(L"quitask", L"[test.press 2]");
    open_modified(L"a.txt", L"new");
    gNonameDocument = gCurrentDocument;
    open_modified(L"b.txt", L"new");
    run(L"[q missing.txt][q b.txt][q A.TXT]");
    EXPECT_EQ(current_name(), L"b.txt");
    EXPECT_EQ(gNonameDocument, nullptr);
    run(L"[force quit]");
    EXPECT_EQ(gDocumentCount, 1);
}

TEST_F(Closing, TheLastDocumentMayBeKeptOrReplaced) {
    define(L"new", L"[e fresh.txt]");
    run(L"[n .OLD]");
    define(L"OnQuit", L"[test.press 3]");
    set_text(L"one long line");
    run(L"[q]");
    EXPECT_EQ(current_name(), L".OLD");

    set_text(L"two\nlines");
    define(L"OnQuit", L"[test.press 2]");
    run(L"[q]");
    EXPECT_EQ(current_name(), L".OLD");

    define(L"OnQuit", L"[test.press 3]");
    run(L"[q]");
    EXPECT_EQ(current_name(), L"fresh.txt");
    EXPECT_EQ(gDocumentCount, 1);
}

TEST_F(Closing, ClosingTheCurrentDocumentTakesWhatTheOthersCouldUndo) {
    open(L"a.txt", "one\r\ntwo");
    gUserActionStart = true;
    ASSERT_EQ(run(L"[delete line]"), L"");
    open(L"b.txt", "b");
    ASSERT_EQ(run(L"[q]"), L"");
    ASSERT_EQ(current_name(), L"a.txt");
    gUserActionStart = true;
    EXPECT_EQ(run(L"[undo]"), L"");
    EXPECT_EQ(text(), L"two");
}

TEST_F(Closing, ClosingAnotherDocumentTakesWhatAnyDocumentCouldUndo) {
    for (const bool fromList : {false, true}) {
        open(L"a.txt", "one\r\ntwo");
        gUserActionStart = true;
        ASSERT_EQ(run(L"[delete line]"), L"");
        open(L"b.txt", "b");
        if (fromList) {
            const std::wstring name = path(L"b.txt");
            run(L"[e .MEMORY_DIR]");
            set_text(concat(L"name\n", std::wstring(name.size() + 2, L'='), L" ====\n", name, L"     1"));
            select_line(2);
            ASSERT_EQ(run(L"[dir.delete][e a.txt]"), L"");
        } else {
            ASSERT_EQ(run(L"[e a.txt][q b.txt]"), L"");
        }
        ASSERT_EQ(find_document(path(L"b.txt")), nullptr);
        gUserActionStart = true;
        run(L"[undo]");
        EXPECT_EQ(text(), L"two") << fromList;
        run(L"[force quit]");
    }
}

TEST_F(Closing, AllSaveStopsAtTheFirstFailure) {
    open_modified(L"a.txt", L"A");
    open_modified(L"b.txt", L"B");
    const KernelHandle held = lock(L"a.txt");
    expect_box(); // the backup could not read it either
    EXPECT_EQ(run(L"[all save]"), L"File/SaveError");
    EXPECT_EQ(read_file(L"b.txt"), "B\r\n");
    EXPECT_EQ(current_name(), L"a.txt");
    EXPECT_EQ(gDocumentCount, 2);
}

TEST_F(Closing, TheProgramEndsOnlyOnceEveryChosenSaveHasSucceeded) {
    EXPECT_TRUE(confirm_close_all());
    define(L"_save", L"[save]");
    open_modified(L"a.txt", L"A");
    open_modified(L"b.txt", L"B");

    define(L"closeask", L"[test.press 2]");
    EXPECT_FALSE(confirm_close_all());
    define(L"closeask", L"[test.press 3]");
    EXPECT_TRUE(confirm_close_all());
    EXPECT_EQ(read_file(L"b.txt"), "old");

    define(L"closeask", L"[test.press 1]");
    {
        const KernelHandle held = lock(L"a.txt");
        expect_box(); // the backup could not read it either
        EXPECT_FALSE(confirm_close_all());
        EXPECT_EQ(current_name(), L"a.txt");
    }
    EXPECT_TRUE(confirm_close_all());
    EXPECT_EQ(read_file(L"a.txt"), "A\r\n");
    EXPECT_EQ(read_file(L"b.txt"), "B\r\n");
}

} // namespace
