#include "docstore/recovery/autosave.h"

#include "StdLib/file.h"
#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/files/recent_files.h"
#include "docstore/files/write.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"

#include <limits>
#include <map>
#include <vector>

std::wstring gAutoSaveDir;
std::wstring gLastAutoSaveDir;
std::uint32_t gAutoSaveInterval = 0;
std::uint32_t gLastAutoSaveTick = 0;
int gAutoSaveInstance = 1;
bool gAutoSaveReady = false;

namespace {

constexpr std::uint32_t kTicksPerMinute = 1092;
constexpr std::uint32_t kDefaultInterval = 10 * kTicksPerMinute;
constexpr std::wstring_view kFolderName = L"AUTOSAVE";
constexpr std::wstring_view kNoname = L"NONAME";
constexpr std::wstring_view kCodePageWord = L"/CP=";

std::uint32_t system_ticks() {
    return static_cast<std::uint32_t>(static_cast<double>(GetTickCount64()) * 0.0182);
}

// What is known of a document's copy in the autosave folder.
struct CopyState {
    int serial = 0;
    bool current = false; // written since the file was last saved or loaded
    std::wstring written; // where it was last written, which a renamed document no longer names
    int codePage = 0;     // that the copy was written in, which detection may not find again in a short text
};

std::map<const Document*, CopyState> gCopies;
int gLastSerial = 0;

void forget_document(Document& document) {
    gCopies.erase(&document);
}

constexpr DocumentObserver kObservers[] = {{forget_document}};
const Registration kObserversRegistered(kObservers);

// While this instance runs, its folder is claimed, so that no other start empties it or offers its copies.
KernelHandle gFolderClaim;

bool is_claimed_by_another(std::wstring_view folder) {
    if (equals_ignoring_case(folder, gAutoSaveDir))
        return false;
    const KernelHandle claim(OpenMutexW(SYNCHRONIZE, FALSE, autosave_claim_name(folder).c_str()));
    return claim != nullptr;
}

void claim_folder() {
    gFolderClaim.reset(CreateMutexW(nullptr, FALSE, autosave_claim_name(gAutoSaveDir).c_str()));
}

std::wstring list_path(std::wstring_view folder) {
    return join_path(folder, kRecoveryListName);
}

// AUTOSAVE, or AUTOSAVE and the digits of a later instance.
bool is_autosave_folder_name(std::wstring_view name) {
    if (!starts_with_ignoring_case(name, kFolderName))
        return false;
    for (const wchar_t unit : name.substr(kFolderName.size()))
        if (!is_digit(unit))
            return false;
    return true;
}

// The autosave folders beside this instance's, of instances that no longer run, in the order the system lists them.
std::vector<std::wstring> orphaned_folders() {
    std::vector<std::wstring> folders;
    const std::wstring base(folder_of(gAutoSaveDir));
    for_each_found(join_path(base, concat(kFolderName, L"*")), [&](const WIN32_FIND_DATAW& found) {
        const std::wstring folder = join_path(base, found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && is_autosave_folder_name(found.cFileName) &&
            !is_claimed_by_another(folder))
            folders.push_back(folder);
    });
    return folders;
}

bool takes_part(const Document& document) {
    return document.modified && !document.bigFile && !is_pseudo_document(document) && document_char_count(document) > 0;
}

bool is_unnamed(const Document& document) {
    return contains(to_upper(file_name_of(document.fileName)), kNoname);
}

// Own code page, mark and line ends, as a save writes them; UTF-8 where that code page would lose text.
bool write_copy(Document& document) {
    const std::wstring copy = autosave_copy_path(document);
    const Encoding own{document.codePage, document.bom};
    int codePage = own.codePage;
    WriteResult result = write_document_lines(document, copy, {own, document.lineEnd}).result;
    if (result == WriteResult::WouldLoseText) {
        codePage = kCodePageUtf8;
        result = write_document_copy(document, copy, {kCodePageUtf8, true});
    }
    if (result != WriteResult::Written)
        return false;
    gCopies[&document].written = copy;
    gCopies[&document].codePage = codePage;
    if (!gLastAutoSaveDir.empty())
        CopyFileW(copy.c_str(), join_path(gLastAutoSaveDir, file_name_of(copy)).c_str(), FALSE);
    return true;
}

// "a.txt" gives "a.BAK", "a" gives "a.BAK" too.
std::wstring bak_name(std::wstring_view path) {
    const std::wstring_view extension = extension_of(path);
    return extension.empty() ? concat(path, L".BAK") : with_extension(path, L"BAK");
}

// The copy is opened in the code page it was written in, given as the option word that `e` takes.
std::wstring list_entries(const Document& document) {
    const CopyState& state = gCopies[&document];
    const std::wstring copy = formatted(L"%s %s%d", quoted(state.written), kCodePageWord, state.codePage);
    if (is_unnamed(document))
        return formatted(L"  [e NONAME][n .tmp][e %s][n %s][q .tmp]\r\n", copy, quoted(document.fileName));
    std::wstring entries;
    if (path_exists(document.fileName))
        entries = concat(L"  [copy ", quoted(document.fileName), L' ', quoted(bak_name(document.fileName)), L"]\n");
    return entries + formatted(L"  [e %s][n .work][e %s][n %s][q .work]\r\n", quoted(document.fileName), copy,
                               quoted(document.fileName));
}

// The code page that a line of the list gives its copy; none in a list of an earlier version, which was detected.
std::optional<int> listed_code_page(std::wstring_view line) {
    const std::size_t word = line.find(kCodePageWord);
    if (word == std::wstring_view::npos)
        return std::nullopt;
    const int codePage = to_int(line.substr(word + kCodePageWord.size()));
    return codePage > 0 && codePage <= 65535 ? std::optional(codePage) : std::nullopt;
}

bool write_list(const std::wstring& text) {
    std::string bytes = "\xff\xfe";
    bytes += encode(text, kCodePageUtf16Le);
    return replace_file(list_path(gAutoSaveDir), bytes);
}

void make_folders() {
    CreateDirectoryW(gAutoSaveDir.c_str(), nullptr);
    if (!gLastAutoSaveDir.empty())
        CreateDirectoryW(gLastAutoSaveDir.c_str(), nullptr);
}

// The quoted pieces of a line of the list, which are paths and nothing else.
std::vector<std::wstring> quoted_pieces(std::wstring_view line) {
    std::vector<std::wstring> pieces;
    for (std::size_t open = line.find(L'"'); open != std::wstring_view::npos; open = line.find(L'"', open)) {
        const std::size_t close = line.find(L'"', open + 1);
        if (close == std::wstring_view::npos)
            break;
        pieces.emplace_back(line.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return pieces;
}

// The copy takes the file's name; an unchanged document of that name makes way for it, once the copy is open, so
// that closing it never closes the last document, which would end the program. A copy that cannot take the name
// stays under its own, inside the folder that exit deletes: marked modified, it is never closed without a question.
// The copy is read as it was written: in its code page, with its tabs as they stand.
void recover_document(const std::wstring& name, const std::wstring& copy, std::optional<int> codePage) {
    Document* existing = find_document(name);
    if (existing && existing->modified)
        existing = nullptr;
    // The copy is no file of the user's, to be listed among the recent ones.
    const ScopedValue unlisted(gAutoPosition, false);
    std::optional<FileFormat> format;
    if (codePage)
        format = FileFormat{.tabWidth = 0, .codePage = codePage};
    if (!open_document(copy, format) || gCurrentDocument == existing ||
        !equals_ignoring_case(gCurrentDocument->fileName, copy))
        return;
    if (existing && is_open(existing))
        close_document(*existing);
    gErrorKey = {};
    if (!rename_document(name)) {
        gErrorKey = {};
        mark_modified(*gCurrentDocument);
    }
}

// A list is only ever written with these, and a damaged one must do nothing else: keep a file's ".BAK" beside it,
// and open a copy of this folder under the name of a document. A file that a list names in any other way stays as
// it is, whatever the list says.
bool is_backup_of_file(const std::wstring& file, const std::wstring& backup) {
    return !file.empty() && !equals_ignoring_case(file, backup) && backup == bak_name(file);
}

bool is_copy_in(std::wstring_view folder, const std::wstring& copy) {
    const std::wstring_view name = file_name_of(copy);
    return !name.empty() && !equals_ignoring_case(name, kRecoveryListName) &&
           equals_ignoring_case(folder_of(copy), folder) && path_exists(copy) && !is_existing_folder(copy);
}

void recover_folder(std::wstring_view folder) {
    const auto text = read_text_file(list_path(folder));
    if (!text)
        return;
    for (std::wstring_view line : split(*text, L'\n')) {
        line = trim_blanks(trim_end(line, L"\r"));
        const std::vector<std::wstring> paths = quoted_pieces(line);
        if (line.starts_with(L"[copy ") && paths.size() == 2 && is_backup_of_file(paths[0], paths[1]))
            CopyFileW(paths[0].c_str(), paths[1].c_str(), FALSE);
        else if (line.starts_with(L"[e NONAME]") && paths.size() == 2 && is_copy_in(folder, paths[0]))
            recover_document(paths[1], paths[0], listed_code_page(line));
        else if (line.starts_with(L"[e ") && paths.size() == 3 && is_copy_in(folder, paths[1]))
            recover_document(paths[2], paths[1], listed_code_page(line));
    }
}

void empty_folder(const std::wstring& folder, std::wstring_view trace) {
    for_each_found(join_path(folder, L"*"), [&](const WIN32_FIND_DATAW& found) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return;
        const std::wstring file = join_path(folder, found.cFileName);
        debug_trace(trace, file);
        if (!DeleteFileW(file.c_str()))
            debug_trace(L"Delete %s Error!\n", file);
    });
    RemoveDirectoryW(folder.c_str());
}

void configure(const OptionValue& value, std::uint32_t interval) {
    gLastAutoSaveTick = gAutoSaveClock();
    const std::wstring_view folderWord = unquoted(value.args.token(3));
    std::wstring base = gUserDir;
    if (equals_ignoring_case(folderWord, L"LOCAL"))
        base = current_folder();
    else if (!folderWord.empty() && !folderWord.starts_with(L'.'))
        base = folderWord;
    // Instance numbers come from a count, so a later start may be given the number of one still running, whose
    // copies and list it must not overwrite.
    std::wstring folder;
    for (int number = gAutoSaveInstance;; ++number) {
        const std::wstring suffix = number > 1 ? std::to_wstring(number - 1) : L"";
        folder = join_path(base, concat(kFolderName, suffix));
        if (!is_claimed_by_another(folder))
            break;
    }
    // Claimed again even when unchanged, so that the claim always names the folder in use.
    gAutoSaveDir = folder;
    claim_folder();
    debug_trace(L"　set Autosave = %s\n", list_path(gAutoSaveDir));
    gAutoSaveInterval = interval;
}

std::uint32_t interval_of_minutes(std::wstring_view word) {
    const int minutes = to_int(word);
    return minutes > 0 ? static_cast<std::uint32_t>(std::min(minutes, 60 * 24 * 365)) * kTicksPerMinute
                       : kDefaultInterval;
}

// A value that is no number sets the folder with the longest interval, which the due test, counting the ticks since
// the last autosave, never reaches.
void set_autosave(const OptionValue& value) {
    const std::wstring_view word = unquoted(value.args.token(2));
    if (value.word == Switch::Off)
        gAutoSaveInterval = 0;
    else if (value.word == Switch::On)
        configure(value, interval_of_minutes(L"1"));
    else if (is_digit(unit_at(word, 0)))
        configure(value, interval_of_minutes(word));
    else
        configure(value, std::numeric_limits<std::uint32_t>::max());
}

void set_last_autosave(const OptionValue& value) {
    const std::wstring_view folderWord = unquoted(value.args.token(3));
    if (value.word == Switch::Off)
        gLastAutoSaveDir.clear();
    else if (value.word == Switch::On)
        gLastAutoSaveDir = user_path(L"LastAutoSave");
    else if (!folderWord.empty())
        gLastAutoSaveDir = without_trailing_backslash(folderWord);
    else
        reject_option_value();
}

constexpr OptionAction kAutoSaveOptions[] = {{L"AUTOSAVE", set_autosave}, {L"LASTAUTOSAVE", set_last_autosave}};
const Registration kOptionsRegistered(kAutoSaveOptions);

} // namespace

std::uint32_t (*gAutoSaveClock)() = system_ticks;

std::wstring autosave_claim_name(std::wstring_view folder) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t unit : to_upper(folder))
        hash = (hash ^ unit) * 1099511628211ull;
    return formatted(L"TavolexAutoSave-%016I64x", static_cast<std::int64_t>(hash));
}

std::wstring autosave_copy_path(const Document& document) {
    CopyState& state = gCopies[&document];
    const auto copy_path = [&](int serial) {
        return join_path(gAutoSaveDir, formatted(L"%d_%s", serial, file_name_of(document.fileName)));
    };
    // A copy left by an earlier run may still be named in its list, which a kill before ours replaces it would
    // then pair with this document's text.
    if (state.serial == 0)
        do
            state.serial = ++gLastSerial;
        while (path_exists(copy_path(state.serial)));
    return copy_path(state.serial);
}

void forget_autosave_copy(const Document& document) {
    if (const auto state = gCopies.find(&document); state != gCopies.end())
        state->second.current = false;
}

bool autosave_due() {
    return gAutoSaveInterval != 0 && gAutoSaveClock() - gLastAutoSaveTick >= gAutoSaveInterval;
}

void autosave_file(AutoSaveRun run) {
    if (!gAutoSaveReady || gAutoSaveDir.empty() || !gCurrentDocument)
        return;
    const bool writeCopies = run == AutoSaveRun::WriteCopies;
    if (writeCopies)
        gLastAutoSaveTick = gAutoSaveClock();
    std::vector<Document*> listed;
    for (Document* document : open_documents()) {
        if (!takes_part(*document))
            continue;
        if (writeCopies) {
            if (listed.empty())
                make_folders();
            if (write_copy(*document))
                gCopies[document].current = true;
        }
        if (gCopies[document].current)
            listed.push_back(document);
    }
    if (listed.empty()) {
        DeleteFileW(list_path(gAutoSaveDir).c_str());
        return;
    }
    std::wstring text = L"%@IsQxRecover=1\r\ndef qxrecover=\r\n";
    for (const Document* document : listed)
        text += list_entries(*document);
    if (!write_list(text))
        debug_trace(L"Cannot write %s\n", list_path(gAutoSaveDir));
}

bool check_autosave_recovery() {
    debug_trace(L"　   gAutoSaveDir=%s\n", gAutoSaveDir);
    if (gAutoSaveDir.empty()) {
        debug_trace(L"　   No gAutoSaveDir\n");
        return false;
    }
    std::vector<std::wstring> folders = orphaned_folders();
    if (folders.empty()) {
        debug_trace(L"　   AutoSaveDir No File\n");
        return false;
    }
    std::erase_if(folders, [](const std::wstring& folder) { return !path_exists(list_path(folder)); });
    if (folders.empty()) {
        debug_trace(L"　   AutoSaveDir No AUTOSAVE.PRO\n");
        return false;
    }
    debug_trace(L"　   AutoSaveDir Begin Ask\n");
    if (message_box(get_message_text(L"String/AutoSaveQuery"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    for (const std::wstring& folder : folders)
        recover_folder(folder);
    // The recovered text is in no copy of this run yet.
    autosave_file(AutoSaveRun::WriteCopies);
    return true;
}

void delete_autosave() {
    if (gAutoSaveDir.empty())
        return;
    if (gAutoSaveInstance == 1 && equals_ignoring_case(folder_of(gAutoSaveDir), without_trailing_backslash(gUserDir))) {
        for (const std::wstring& folder : orphaned_folders())
            empty_folder(folder, L"Delete File %s from (delete_autosave 1).\n");
    } else {
        empty_folder(gAutoSaveDir, L"Delete File %s from (delete_autosave 2).\n");
    }
}
