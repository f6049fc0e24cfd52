// The file readers (documents, profiles, menus, dBASE tables and indexes, phrase and word lists, the recovery list)
// fed damaged files:
// cut, spliced, with stray line ends, NULs, byte-order marks and lead bytes of the double-byte code pages. None may
// crash or hang, and what they make of a file must be sound.
//
// TAVOLEX_SOAK_INPUTS and TAVOLEX_SOAK_SEED choose how many and which (`./dev soak` feeds many); TAVOLEX_SOAK_TRACE
// prints each input's number and reader.
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/phrases/phrase_file.h"
#include "aids/suggest/word_list.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/model/document.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/menus.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "soak/soak.h"
#include "support/editor_test.h"

#include <functional>
#include <map>
#include <random>

namespace {

using MutatedInputs = EditorTest;

constexpr std::string_view kSpecialBytes[] = {
    "\r",
    "\n",
    "\r\n",
    std::string_view("\0", 1),
    "\xFF\xFE",
    "\xFE\xFF",
    "\xEF\xBB\xBF",
    "[",
    "]",
    "%",
    "\"",
    "\x81",
    "\xA4",
    "\xFE",
    "\xA4\x40",
    "\xF9\xFE",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\t",
    "~",
    ";",
    "=",
};

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    std::string mutated(std::string bytes) {
        for (int times = 1 + pick(4); times > 0; --times)
            mutate_once(bytes);
        return bytes;
    }

private:
    void mutate_once(std::string& bytes) {
        const std::size_t at = bytes.empty() ? 0 : pick(bytes.size());
        switch (pick(6)) {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
            break;
        case 1: bytes.insert(at, kSpecialBytes[pick(std::size(kSpecialBytes))]); break;
        case 2: bytes.erase(at, pick(64)); break;
        case 3: bytes.insert(at, bytes.substr(pick(bytes.size() + 1), pick(200))); break;
        case 4: bytes.resize(at); break;
        default: bytes.insert(at, std::string(pick(20000), static_cast<char>(pick(256)))); break;
        }
    }

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    std::mt19937 random_;
};

std::string utf16le(std::wstring_view text) {
    std::string bytes = "\xFF\xFE";
    for (const wchar_t unit : text)
        bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
}

// Documents in the code pages that detection tells apart.
std::vector<std::string> document_samples() {
    return {
        "\xE4\xB8\xAD\xE6\x96\x87 plain\r\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\n\xF0\xA0\x80\x80 end",
        utf16le(L"第一行\r\n│表│格│\r\n\U0001F600 emoji\r\n"),
        "\xA4\xA4\xA4\xE5 Big5 \xA5\x5C\xB3\x5C\r\n\xA2\x7A\xA2\x77\r\n",
        "\xD6\xD0\xCE\xC4 GBK\n\xB1\xED\xB8\xF1\n",
        std::string(300, 'x') + "\r\n\t\ttabs\r\n",
    };
}

std::string shipped(std::wstring_view name) {
    return EditorTest::read_file(join_path(gProgramDir, name));
}

// A reader, and the check of what it made.
struct Reader {
    std::string_view name;
    std::vector<std::string> samples;
    std::function<void(const std::wstring& path)> read;
};

void read_document(const std::wstring& path) {
    Document* document = open_document(path);
    if (!document)
        return;
    ASSERT_GT(document->totalLines, 0);
    std::int64_t units = 0;
    for (LineNo lineNo = 0; lineNo < document->totalLines; ++lineNo) {
        const std::wstring_view line = line_text(*document, lineNo);
        ASSERT_LE(std::ssize(line), kMaxLineUnits);
        units += std::ssize(line);
    }
    ASSERT_EQ(units, document->storedUnits);
    close_document(*document);
}

// A profile's lines are macro text, and a damaged one may come to run a command that waits for keys, as `draw`
// does: an Esc is there for it, as the user would press one.
void read_profile(const std::wstring& path) {
    stuff_key(kKeyEsc);
    std::ignore = load_profile(path);
    discard_queued_keys();
    std::erase_if(gLoadedProfiles, [&](const LoadedProfile& profile) { return profile.file_name() == path; });
}

void read_menu(const std::wstring& path) {
    std::ignore = read_menu_file(path);
    free_menu_bar();
}

// A table of the dBASE fixtures that the build makes, damaged, with its good index; and the other way round.
void read_dbase_table(const std::wstring& path) {
    const std::wstring index = EditorTest::path(L"good.ntx");
    EditorTest::write_file(index, EditorTest::read_file(program_path(L"dbase\\t.ntx")));
    std::ignore = call_command(L"loaddbf", {path, index});
}

void read_dbase_index(const std::wstring& path) {
    const std::wstring index = concat(path, L".ntx");
    MoveFileExW(path.c_str(), index.c_str(), MOVEFILE_REPLACE_EXISTING);
    const std::wstring table = EditorTest::path(L"good.dbf");
    EditorTest::write_file(table, EditorTest::read_file(program_path(L"dbase\\t.dbf")));
    std::ignore = call_command(L"loaddbf", {table, index});
}

void read_phrases(const std::wstring& path) {
    PhraseBook book = read_phrase_files(path, find_list_file);
    index_phrase_keys(book);
    std::ignore = find_phrase_key(book, L"hi", false);
}

void read_suggested_words(const std::wstring& path) {
    const SuggestWordList list = SuggestWordList::read(path);
    for (const SuggestWordEntry& entry : list.entries())
        ASSERT_FALSE(entry.word.empty());
}

// What recovery may not change, whatever its list says: the files of the documents that it names, and the copies.
using Snapshot = std::map<std::wstring, std::string>;

Snapshot snapshot(std::initializer_list<std::wstring> files) {
    Snapshot taken;
    for (const std::wstring& file : files)
        taken[file] = EditorTest::read_file(file);
    return taken;
}

// The list that autosave leaves for two named documents and an unnamed one, with their copies beside it.
std::string recovery_list_sample(Snapshot& unchanging) {
    const ScopedValue ready(gAutoSaveReady, true);
    std::ignore = EditorTest::run(L"[set autosave 5]");
    const std::wstring named[] = {EditorTest::path(L"recovery\\a.txt"), EditorTest::path(L"recovery\\b")};
    for (const std::wstring& name : named) {
        EditorTest::write_file(name, "on disk");
        std::ignore = EditorTest::run(concat(L"[e \"", name, L"\"]"));
        EditorTest::type(L"甲\n");
    }
    std::ignore = EditorTest::run(L"[e NONAME]");
    EditorTest::type(L"unnamed");
    autosave_file(AutoSaveRun::WriteCopies);
    unchanging = snapshot({named[0], named[1]});
    for (const Document* document : open_documents())
        if (document->modified)
            unchanging[autosave_copy_path(*document)] = EditorTest::read_file(autosave_copy_path(*document));
    const std::wstring list = join_path(gAutoSaveDir, kRecoveryListName);
    std::string bytes = EditorTest::read_file(list);
    DeleteFileW(list.c_str());
    reset_documents();
    return bytes;
}

int answer_yes_to_recovery(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    return text == get_message_text(L"String/AutoSaveQuery") ? IDYES : answer_no(owner, text, caption, style);
}

// Recovering beside a document that holds unsaved work, which must stay open, named and unchanged. It is the
// unnamed one, which the list names too.
void read_recovery_list(const std::wstring& path, const Snapshot& unchanging) {
    // An earlier input that ended the program has removed the folder with the copies.
    for (const auto& [file, bytes] : unchanging)
        EditorTest::write_file(file, bytes);
    const std::wstring list = join_path(gAutoSaveDir, kRecoveryListName);
    MoveFileExW(path.c_str(), list.c_str(), MOVEFILE_REPLACE_EXISTING);
    // Not typed: an earlier damaged profile may have bound the keys to anything.
    Document* kept = gCurrentDocument;
    EditorTest::set_text(L"unsaved work");
    mark_modified(*kept);
    const std::wstring keptName = kept->fileName;
    {
        const ScopedValue answer(gMessageBoxCall, answer_yes_to_recovery);
        const ScopedValue noNewCopies(gAutoSaveReady, false);
        std::ignore = check_autosave_recovery();
    }
    ASSERT_TRUE(is_open(kept));
    EXPECT_EQ(printable(kept->fileName), printable(keptName));
    EXPECT_EQ(printable(EditorTest::text_of(*kept)), printable(L"unsaved work"));
    for (const auto& [file, bytes] : unchanging)
        ASSERT_TRUE(EditorTest::read_file(file) == bytes) << "recovery changed " << printable(file);
}

// A damaged profile may come to open a menu or a dialog while it loads, and wait there for the user.
TEST_F(MutatedInputs, AProfileThatOpensMenusAndDialogsLeavesNoReaderWaiting) {
    const ScopedValue answerBoxes(gMessageBoxCall, answer_no);
    const ClosingEveryWindow closer;
    write_file(L"opens.pro", "[help]\r\n[popupmenu edit.pop]\r\n[search]\r\n[autobackupdlg]\r\n[filedlg]\r\n");
    read_profile(path(L"opens.pro"));
    EXPECT_EQ(closer.closed_count(), 5);
}

// A damaged profile or menu may end the program: it runs on for the next input, as a new start would.
void start_again_after_exit() {
    if (!gExitDone)
        return;
    pump_messages(); // the close request that the exit posted
    gExitDone = false;
}

TEST_F(MutatedInputs, AProfileThatEndsTheProgramLeavesTheNextInputARunningEditor) {
    write_file(L"ends.pro", "[all quit]\r\n");
    read_profile(path(L"ends.pro"));
    ASSERT_TRUE(gExitDone);
    start_again_after_exit();
    type(L"typed");
    EXPECT_EQ(text(), L"typed");
}

TEST_F(MutatedInputs, NeitherCrashNorHangAnyReader) {
    const ScopedValue answerBoxes(gMessageBoxCall, answer_no);
    const ScopedValue closeDialogs(gMacroDialogShown, std::function<void(HWND)>(close_dialog));
    const ClosingEveryWindow closeTheRest;
    Snapshot unchangedByRecovery;
    const std::string recoveryList = recovery_list_sample(unchangedByRecovery);
    const std::vector<Reader> readers = {
        {"document", document_samples(), read_document},
        {"profile", {shipped(L"QX.PRO")}, read_profile},
        {"menu", {shipped(L"QX.MENU"), shipped(L"edit.pop")}, read_menu},
        {"dBASE table", {shipped(L"dbase\\t.dbf")}, read_dbase_table},
        {"dBASE index", {shipped(L"dbase\\t.ntx"), shipped(L"dbase\\t.ndx")}, read_dbase_index},
        {"phrase list", {shipped(L"phrase.dat")}, read_phrases},
        {"suggested words", {shipped(L"SuggestWords.txt")}, read_suggested_words},
        {"recovery list",
         {recoveryList},
         [&](const std::wstring& path) { read_recovery_list(path, unchangedByRecovery); }},
    };
    const unsigned seed = soak_seed();
    Mutator mutator(seed);
    const int inputs = soak_count("TAVOLEX_SOAK_INPUTS", 300);
    for (int input = 1; input <= inputs; ++input) {
        const Reader& reader = readers[input % readers.size()];
        const std::string bytes = mutator.mutated(reader.samples[input % reader.samples.size()]);
        const std::wstring name = concat(L"mutated", std::to_wstring(input % 7), L".txt");
        write_file(name, bytes);
        SCOPED_TRACE(testing::Message() << reader.name << " input " << input << " of seed " << seed);
        if (std::getenv("TAVOLEX_SOAK_TRACE"))
            std::printf("%d %s\n", input, std::string(reader.name).c_str()), std::fflush(stdout);
        ASSERT_NO_FATAL_FAILURE(reader.read(path(name)));
        start_again_after_exit();
        run(L"[unmark]");
        reset_documents();
        report_soak_progress(input, inputs, 500);
    }
    run(L"[menu2d QX.MENU]"); // the window's own bar again, for the tests after this one
}

} // namespace
