#include "docstore/recovery/autosave.h"

#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/close.h"
#include "docstore/files/files_test.h"
#include "docstore/files/recent_files.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "screen/services.h"
#include "support/editor_state.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const KeptGlobals kKeptLog(gRecentFiles, gRecentFilesChanged);
const KeptGlobals kKept(gAutoSaveDir, gLastAutoSaveDir, gAutoSaveInterval, gLastAutoSaveTick, gAutoSaveReady,
                        gAutoSaveClock);

std::uint32_t gNow = 1000;
std::uint32_t test_clock() {
    return gNow;
}

// Stands for any command that a name in the list might smuggle in.
bool gSmuggledCommandRan = false;
void cmd_smuggled(const CommandArgs&) {
    gSmuggledCommandRan = true;
}
constexpr CommandEntry kTestCommands[] = {{L"test.smuggled", cmd_smuggled}};
const Registration kCommandsRegistered(kTestCommands);

class AutoSave : public FilesTest {
protected:
    AutoSave() {
        gAutoSaveClock = test_clock;
        gNow = 1000;
        gAutoSaveReady = true;
        run(L"[set autosave 5]");
    }

    static std::wstring list_path() { return join_path(gAutoSaveDir, kRecoveryListName); }

    static std::wstring list_text() { return read_text_file(list_path()).value_or(L"(none)"); }

    // An open, modified document with this text.
    Document& edit(std::wstring_view name, std::string_view onDisk, std::wstring_view text) {
        write_file(name, onDisk);
        Document* document = open_document(path(name));
        EXPECT_NE(document, nullptr);
        set_text(text);
        mark_modified(*document);
        return *document;
    }

    // As when the process is killed: the documents go, and nothing is written.
    static void kill() {
        const ScopedValue dead(gAutoSaveReady, false);
        const Document* blank = open_document(L"NONAME");
        ASSERT_NE(blank, nullptr);
        for (Document* document : open_documents())
            if (document != blank)
                close_document(*document);
    }
};

TEST_F(AutoSave, TheOptionSetsTheInterval) {
    const std::tuple<std::wstring_view, std::uint32_t, std::wstring_view> cases[] = {
        {L"[set autosave 5]", 5460, L""},
        {L"[set autosave 0]", 10920, L""},
        {L"[set autosave OFF]", 0, L""},
        {L"[set autosave ON]", 1092, L""},
        // No number: the longest interval, which is never due.
        {L"[set autosave soon]", 0xFFFF'FFFF, L""},
    };
    for (const auto& [macro, interval, error] : cases) {
        EXPECT_EQ(run(macro), error) << printable(macro);
        EXPECT_EQ(gAutoSaveInterval, interval) << printable(macro);
    }
    EXPECT_EQ(printable(gAutoSaveDir), printable(user_path(L"AUTOSAVE")));
    ASSERT_EQ(run(concat(L"[set autosave 3 ", path(L"elsewhere\\"), L"]")), L"");
    EXPECT_EQ(printable(gAutoSaveDir), printable(path(L"elsewhere\\AUTOSAVE")));
}

TEST_F(AutoSave, IsDueOnlyOnceTheIntervalHasPassedSinceCopiesWereWritten) {
    edit(L"a.txt", "", L"changed");
    gNow += 5459;
    EXPECT_FALSE(autosave_due());
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_EQ(gLastAutoSaveTick, 1000u);
    gNow += 1;
    EXPECT_TRUE(autosave_due());
    autosave_file(AutoSaveRun::WriteCopies);
    EXPECT_FALSE(autosave_due());
    // Across the wrap of the 32-bit count.
    gLastAutoSaveTick = UINT32_MAX - 10;
    gNow = 5448;
    EXPECT_FALSE(autosave_due());
    gNow = 5449;
    EXPECT_TRUE(autosave_due());
}

TEST_F(AutoSave, RecoversDocumentsOfTheSameNameEachWithItsOwnText) {
    edit(L"one\\x.txt", "disk one", L"first");
    edit(L"two\\x.txt", "disk two", L"second");
    edit(L"a][q] %Line.txt", "", L"bracketed");
    edit(L"README", "old", L"no extension");
    open(L"untouched.txt", "same");
    autosave_file(AutoSaveRun::WriteCopies);
    const std::wstring list = list_text();
    EXPECT_TRUE(list.starts_with(L"%@IsQxRecover=1\r\ndef qxrecover=\r\n")) << printable(list);
    EXPECT_TRUE(contains(list, concat(L"[copy \"", path(L"README"), L"\" \"", path(L"README.BAK"), L"\"]\n")));
    EXPECT_TRUE(contains(list, concat(L"[copy \"", path(L"one\\x.txt"), L"\" \"", path(L"one\\x.BAK"), L"\"]\n")));
    EXPECT_FALSE(contains(list, L"untouched"));

    kill();
    const ScopedValue listing(gAutoPosition, true);
    gRecentFiles.clear();
    expect_box(IDYES);
    ASSERT_TRUE(check_autosave_recovery());
    EXPECT_TRUE(gRecentFiles.empty()); // the copies are no recent files
    const std::tuple<std::wstring_view, std::wstring_view, std::string_view> recovered[] = {
        {L"one\\x.txt", L"first", "disk one"},
        {L"two\\x.txt", L"second", "disk two"},
        {L"a][q] %Line.txt", L"bracketed", ""},
        {L"README", L"no extension", "old"},
    };
    for (const auto& [name, text, bak] : recovered) {
        Document* document = find_document(path(name));
        ASSERT_NE(document, nullptr) << printable(name);
        EXPECT_EQ(printable(text_of(*document)), printable(text));
        EXPECT_TRUE(document->modified);
        EXPECT_EQ(read_file(with_extension(path(name), L"BAK")), bak);
    }
    EXPECT_EQ(find_document(path(L"untouched.txt")), nullptr);
    EXPECT_EQ(gDocumentCount, 5); // with the blank one
    // Until the next copies, a second kill loses nothing either.
    EXPECT_TRUE(contains(list_text(), L"README"));
}

// The list names files in the words of the command language, where brackets, quotes and percent signs mean something.
TEST_F(AutoSave, ANameInTheListIsAFileNameAndNothingElse) {
    const std::wstring_view names[] = {
        L"x][test.smuggled][e other.txt].txt",
        L"[test.smuggled]",
        L"it's 100% 'done'.txt",
        L"%Line %@IsQxRecover=2 %1.txt",
        L"a ;; b [q] [force quit].txt",
        L"sub [test.smuggled]\\inner].txt",
        L"NONAME][test.smuggled].txt",
    };
    gSmuggledCommandRan = false;
    for (const std::wstring_view name : names)
        edit(name, "on disk", concat(L"text of ", name));
    autosave_file(AutoSaveRun::WriteCopies);
    const std::wstring list = list_text();
    for (const std::wstring_view name : names)
        EXPECT_TRUE(contains(list, concat(L"[n \"", path(name), L"\"]"))) << printable(name);

    kill();
    expect_box(IDYES);
    ASSERT_TRUE(check_autosave_recovery());
    for (const std::wstring_view name : names) {
        const Document* document = find_document(path(name));
        ASSERT_NE(document, nullptr) << printable(name);
        EXPECT_EQ(printable(text_of(*find_document(path(name)))), printable(concat(L"text of ", name)));
    }
    EXPECT_FALSE(gSmuggledCommandRan);
    EXPECT_EQ(find_document(path(L"other.txt")), nullptr);
    EXPECT_EQ(gDocumentCount, std::ssize(names) + 1);
    EXPECT_FALSE(gExitDone);
}

TEST_F(AutoSave, ListsOnlyCopiesNewerThanTheirFile) {
    Document& a = edit(L"a.txt", "", L"copied");
    autosave_file(AutoSaveRun::WriteCopies);
    edit(L"b.txt", "", L"not yet copied");
    autosave_file(AutoSaveRun::ListOnly);
    EXPECT_TRUE(contains(list_text(), path(L"a.txt")));
    EXPECT_FALSE(contains(list_text(), path(L"b.txt")));

    activate_document(a);
    ASSERT_EQ(run(L"[save]"), L"");
    EXPECT_FALSE(path_exists(list_path()));
    // The next copies of a are new ones again.
    set_text(L"changed again");
    mark_modified(a);
    autosave_file(AutoSaveRun::WriteCopies);
    EXPECT_TRUE(contains(list_text(), path(L"a.txt")));
    EXPECT_TRUE(contains(list_text(), path(L"b.txt")));
}

TEST_F(AutoSave, ARenamedDocumentIsListedWithTheCopyItHas) {
    edit(L"old.txt", "", L"renamed text");
    autosave_file(AutoSaveRun::WriteCopies);
    ASSERT_EQ(run(L"[n new.txt]"), L"");
    autosave_file(AutoSaveRun::ListOnly);
    kill();
    expect_box(IDYES);
    ASSERT_TRUE(check_autosave_recovery());
    ASSERT_NE(find_document(path(L"new.txt")), nullptr);
    EXPECT_EQ(printable(text_of(*find_document(path(L"new.txt")))), printable(L"renamed text"));
}

// A copy that cannot take its name stays in the autosave folder, which a normal exit deletes: it must ask on closing.
TEST_F(AutoSave, ACopyThatCannotTakeItsNameStaysModified) {
    for (const std::wstring_view name : {L"taken.txt", L"NONAME"}) {
        const bool unnamed = name == L"NONAME";
        if (unnamed) {
            ASSERT_NE(open_document(name), nullptr);
            set_text(L"recovered text");
            mark_modified(*gCurrentDocument);
        } else {
            edit(name, "on disk", L"recovered text");
        }
        const std::wstring fileName = gCurrentDocument->fileName;
        autosave_file(AutoSaveRun::WriteCopies);
        const std::wstring copyPath = autosave_copy_path(*gCurrentDocument);
        kill();
        // Since the crash, a document of that name was opened and changed again.
        ASSERT_NE(open_document(unnamed ? name : path(name)), nullptr);
        set_text(L"typed since");
        mark_modified(*gCurrentDocument);
        expect_box(IDYES);
        ASSERT_TRUE(check_autosave_recovery()) << printable(name);
        Document* copy = find_document(copyPath);
        ASSERT_NE(copy, nullptr) << printable(name);
        EXPECT_EQ(printable(text_of(*copy)), printable(L"recovered text"));
        EXPECT_TRUE(copy->modified) << printable(name);
        EXPECT_EQ(printable(text_of(*find_document(fileName))), printable(L"typed since"));
        close_document(*copy);
    }
}

// At start-up the document to make way may be the only one open: a blank one, or the file named on the command line.
TEST_F(AutoSave, RecoversIntoTheOnlyDocumentOpen) {
    for (const std::wstring_view name : {L"NONAME", L"only.txt"}) {
        write_file(L"only.txt", "on disk");
        ASSERT_NE(open_document(name == L"NONAME" ? name : path(name)), nullptr);
        const std::wstring fileName = gCurrentDocument->fileName;
        set_text(L"unsaved");
        mark_modified(*gCurrentDocument);
        autosave_file(AutoSaveRun::WriteCopies);
        {
            const ScopedValue dead(gAutoSaveReady, false);
            ASSERT_NE(open_document(L"other.txt"), nullptr);
            close_document(*find_document(fileName));
            ASSERT_NE(open_document(name == L"NONAME" ? name : path(name)), nullptr);
            for (Document* document : open_documents())
                if (document != gCurrentDocument)
                    close_document(*document);
        }
        ASSERT_EQ(gDocumentCount, 1);
        expect_box(IDYES);
        ASSERT_TRUE(check_autosave_recovery()) << printable(name);
        EXPECT_FALSE(gExitDone);
        ASSERT_EQ(gDocumentCount, 1);
        EXPECT_EQ(printable(gCurrentDocument->fileName), printable(fileName));
        EXPECT_EQ(printable(text()), printable(L"unsaved"));
        EXPECT_TRUE(gCurrentDocument->modified);
        ASSERT_NE(open_document(L"next.txt"), nullptr);
        close_document(*find_document(fileName));
    }
}

TEST_F(AutoSave, LeavesOutWhatHasNoTextToLose) {
    edit(L"empty.txt", "x", L"");
    open(L"clean.txt", "x");
    ASSERT_EQ(run(L"[e .list]"), L"");
    set_text(L"report");
    autosave_file(AutoSaveRun::WriteCopies);
    EXPECT_FALSE(path_exists(list_path()));
}

TEST_F(AutoSave, CopiesTextThatTheCodePageLacksAsUtf8) {
    open(L"big5.txt", kSentenceBig5);
    set_text(L"中한");
    mark_modified(*gCurrentDocument);
    autosave_file(AutoSaveRun::WriteCopies);
    kill();
    expect_box(IDYES);
    ASSERT_TRUE(check_autosave_recovery());
    EXPECT_EQ(printable(text()), printable(L"中한"));
    EXPECT_EQ(gCurrentDocument->codePage, kCodePageUtf8);
}

// A short text is not always told apart from another code page by its bytes, so the list says which it is.
TEST_F(AutoSave, RecoversEachDocumentInItsOwnCodePage) {
    const std::pair<int, std::wstring_view> cases[] = {
        {kCodePageGbk, L"你好"}, {kCodePageBig5, L"繁體"}, {kCodePageUtf8, L"é"}, {kCodePageUtf16Le, L"雙"}};
    for (const auto& [codePage, text] : cases) {
        SCOPED_TRACE(codePage);
        const std::wstring name = formatted(L"cp%d.txt", codePage);
        const std::string mark = codePage == kCodePageUtf16Le ? "\xFF\xFE" : "";
        write_file(name, mark + encode(L"x", codePage));
        ASSERT_NE(open_document(path(name), FileFormat{.codePage = codePage}), nullptr);
        set_text(text);
        mark_modified(*gCurrentDocument);
        autosave_file(AutoSaveRun::WriteCopies);
        EXPECT_TRUE(contains(list_text(), formatted(L" /CP=%d][n ", codePage))) << printable(list_text());
        kill();
        expect_box(IDYES);
        ASSERT_TRUE(check_autosave_recovery());
        Document* recovered = find_document(path(name));
        ASSERT_NE(recovered, nullptr);
        EXPECT_EQ(printable(text_of(*recovered)), printable(text));
        EXPECT_EQ(recovered->codePage, codePage);
        EXPECT_TRUE(recovered->modified);
        run(L"[save]");
        EXPECT_EQ(read_file(name), mark + encode(concat(text, L"\r\n"), codePage));
        kill();
    }
}

TEST_F(AutoSave, AnExitAfterAutosaveWasSwitchedOffLeavesNoList) {
    edit(L"x.txt", "saved", L"unsaved");
    autosave_file(AutoSaveRun::WriteCopies);
    ASSERT_TRUE(path_exists(list_path()));
    run(L"[set autosave off][all quit]");
    pump_messages();
    EXPECT_FALSE(path_exists(list_path()));
}

TEST_F(AutoSave, ExitRemovesOnlyTheFoldersOfInstances) {
    const std::wstring_view folders[] = {L"AUTOSAVE", L"AUTOSAVE1", L"AUTOSAVE12", L"AUTOSAVE_mine", L"AUTOSAVEX"};
    for (const std::wstring_view folder : folders)
        write_file(user_path(concat(folder, L"\\a.txt")), "text");
    write_file(user_path(L"notes.txt"), "text");
    delete_autosave();
    for (const std::wstring_view folder : folders)
        EXPECT_EQ(path_exists(user_path(folder)), !is_digit(folder.back()) && folder != L"AUTOSAVE")
            << printable(folder);
    EXPECT_TRUE(path_exists(user_path(L"notes.txt")));
}

TEST_F(AutoSave, LeavesTheCopiesOfAnEarlierRunAlone) {
    // The serial that the next new document would take.
    Document& probe = edit(L"probe\\x.txt", "", L"probe");
    const int next = to_int(file_name_of(autosave_copy_path(probe))) + 1;
    close_document(probe);
    const std::wstring earlier = join_path(gAutoSaveDir, formatted(L"%d_x.txt", next));
    write_file(earlier, "still named in an earlier list");
    edit(L"x.txt", "", L"this run");
    autosave_file(AutoSaveRun::WriteCopies);
    EXPECT_EQ(read_file(earlier), "still named in an earlier list");
    kill();
    expect_box(IDYES);
    ASSERT_TRUE(check_autosave_recovery());
    ASSERT_NE(find_document(path(L"x.txt")), nullptr);
    EXPECT_EQ(printable(text_of(*find_document(path(L"x.txt")))), printable(L"this run"));
}

TEST_F(AutoSave, KeepsAwayFromTheFolderOfARunningInstance) {
    const ScopedValue second(gAutoSaveInstance, 2);
    // Another instance that was given the same number, from a count of those running.
    const KernelHandle other(CreateMutexW(nullptr, FALSE, autosave_claim_name(user_path(L"AUTOSAVE1")).c_str()));
    ASSERT_EQ(run(L"[set autosave 5]"), L"");
    EXPECT_EQ(printable(gAutoSaveDir), printable(user_path(L"AUTOSAVE2")));
    write_file(user_path(L"AUTOSAVE1\\AUTOSAVE.PRO"), "\xff\xfe");
    EXPECT_FALSE(check_autosave_recovery());
    delete_autosave();
    EXPECT_TRUE(path_exists(user_path(L"AUTOSAVE1\\AUTOSAVE.PRO")));
}

TEST_F(AutoSave, ExitOutsideThePersonalFolderRemovesOnlyItsOwnFolder) {
    ASSERT_EQ(run(concat(L"[set autosave 5 ", path(L"elsewhere"), L"]")), L"");
    write_file(path(L"elsewhere\\AUTOSAVE\\1_a.txt"), "copy");
    write_file(path(L"elsewhere\\AUTOSAVE1\\a.txt"), "the user's");
    delete_autosave();
    EXPECT_FALSE(path_exists(path(L"elsewhere\\AUTOSAVE")));
    EXPECT_EQ(read_file(path(L"elsewhere\\AUTOSAVE1\\a.txt")), "the user's");
}

// A list that is damaged, or written by hand, is still no macro: what it can do is what autosave writes into one.
TEST_F(AutoSave, ADamagedListKeepsBackupsAndOpensItsOwnCopiesOnly) {
    write_file(L"a.txt", "a");
    write_file(L"b.txt", "the user's b");
    write_file(L"outside.txt", "no copy");
    const std::wstring copy = join_path(gAutoSaveDir, L"1_c.txt");
    write_file(copy, "copy");
    Document& kept = edit(L"keep.txt", "", L"unsaved");
    ASSERT_NE(open_document(copy), nullptr); // open under the copy's own name, and unchanged
    const auto quoted = [](std::wstring_view text) { return concat(L'"', text, L'"'); };
    const auto reopen = [&](std::wstring_view file, std::wstring_view from) {
        return concat(L"  [e ", quoted(file), L"][n .work][e ", quoted(from), L"][n ", quoted(file), L"][q .work]\r\n");
    };
    const std::wstring list =
        concat(L"%@IsQxRecover=1\r\ndef qxrecover=\r\n", L"  [copy ", quoted(path(L"a.txt")), L" ",
               quoted(path(L"b.txt")), L"]\n", reopen(path(L"x.txt"), path(L"outside.txt")), reopen(copy, copy));
    write_file(list_path(), "\xff\xfe" + encode(list, kCodePageUtf16Le));
    activate_document(kept);
    expect_box(IDYES);
    check_autosave_recovery();
    EXPECT_EQ(read_file(path(L"b.txt")), "the user's b");
    for (Document* document : open_documents())
        EXPECT_NE(printable(text_of(*document)), "no copy") << printable(document->fileName);
    ASSERT_TRUE(is_open(&kept));
    EXPECT_EQ(printable(kept.fileName), printable(path(L"keep.txt")));
    EXPECT_EQ(printable(text_of(kept)), printable(L"unsaved"));
}

TEST_F(AutoSave, AskingNothingWhenNoListIsLeft) {
    write_file(user_path(L"AUTOSAVE1\\1_a.txt"), "text");
    EXPECT_FALSE(check_autosave_recovery());
    write_file(user_path(L"AUTOSAVE1\\AUTOSAVE.PRO"), "\xff\xfe");
    expect_box(IDNO);
    EXPECT_FALSE(check_autosave_recovery());
}

} // namespace
