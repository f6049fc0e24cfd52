#include "docstore/files/save.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/descriptions.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/top_dir.h"
#include "docstore/encoding/big5_table.h"
#include "docstore/files/file_names.h"
#include "docstore/files/file_options.h"
#include "docstore/files/load.h"
#include "docstore/files/recent_files.h"
#include "docstore/files/table_list.h"
#include "docstore/model/big_file.h"
#include "docstore/recovery/autosave.h"
#include "docstore/recovery/backup.h"
#include "docstore/settings/ini.h"
#include "edit/services.h"
#include "macro/services.h"

namespace {

constexpr IniKey kDontAskKey{.section = L"AnsiConflict", .key = L"DontAsk"};
constexpr IniKey kSaveAnsiCopyKey{.section = L"AnsiConflict", .key = L"SaveAnsiTxt"};
constexpr IniKey kSetNewFileKey{.section = L"AnsiConflict", .key = L"SetNewFile"};

constexpr std::int64_t kKilobyte = 1024;

// Where the blocks of a big file went in the file that the save wrote last, and in which form.
struct WrittenBlocks {
    std::vector<SavedBlockPlace> places;
    int codePage = 0;
    LineEnd lineEnd = LineEnd::CrLf;
};
WrittenBlocks gTargetBlocks;

// One save, with all that has been decided about it.
struct Save {
    Document& document;
    std::wstring path;
    WriteOptions options;
    Encoding documentEncoding; // what the document has once the save has succeeded
    MessageKey successKey = L"File/SaveOK";
    bool optionsGiven = false; // option words, such as a code page to convert to
};

bool fail(MessageKey key) {
    gErrorKey = key;
    return false;
}

// A big file's save that the user cancelled left the old file as it was, and says so.
bool fail_write(Document& document) {
    return fail(std::exchange(document.aborted, false) ? L"BigFile/SaveAbort" : L"File/SaveError");
}

bool is_own_file(const Document& document, std::wstring_view path) {
    return equals_ignoring_case(path, document.fileName);
}

// Every unit takes at least a byte, so this refuses only what is sure not to fit.
bool lacks_disk_space(const Document& document, std::wstring_view path) {
    ULARGE_INTEGER freeBytes;
    if (!has_drive(path) || !GetDiskFreeSpaceExW(concat(path[0], L":\\").c_str(), &freeBytes, nullptr, nullptr))
        return false;
    const std::int64_t oldBytes = file_status(path).value_or(FileStatus{}).size;
    return document.storedUnits / kKilobyte - oldBytes / kKilobyte >
           static_cast<std::int64_t>(freeBytes.QuadPart / kKilobyte);
}

Save plan_save(Document& document, std::wstring_view path, const std::optional<FileFormat>& format) {
    const bool codePageGiven = format && format->codePage;
    const bool convert = gAutoConvert && !codePageGiven;
    const Encoding own = convert ? default_encoding() : Encoding{document.codePage, document.bom};
    const int usualCodePage = !convert && is_ansi_file(path) ? actual_code_page(kCodePageAnsi) : own.codePage;
    const int codePage = codePageGiven ? *format->codePage : usualCodePage;
    const bool withoutCr = format ? format->crOn == false : gSaveWithoutCr;
    return {.document = document,
            .path = std::wstring(path),
            .options = {.encoding = {codePage, format ? format->bom == true : own.bom},
                        .lineEnd = withoutCr ? LineEnd::Lf : document.lineEnd,
                        .fixedLength = format ? format->fixedLength : std::nullopt,
                        .allowLoss = ini_get_string(kDontAskKey).starts_with(L'1')},
            .documentEncoding = own,
            .optionsGiven = format.has_value()};
}

DWORD target_attributes(const Save& save) {
    return file_status(save.path).value_or(FileStatus{}).attributes;
}

// A read-only document that is saved back as it is, over its write-protected file, would change nothing but the
// file's time: that the user must unlock first. Any other save replaces a write-protected file, which keeps its
// attributes.
bool refused_as_write_protected(const Save& save) {
    return (target_attributes(save) & FILE_ATTRIBUTE_READONLY) && save.document.readOnly && !save.optionsGiven &&
           is_own_file(save.document, save.path);
}

WriteOutcome write_target(const Save& save, const WriteOptions& options) {
    const DWORD attributes = target_attributes(save);
    const bool unprotect = attributes & FILE_ATTRIBUTE_READONLY;
    if (unprotect)
        SetFileAttributesW(save.path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Places left by an earlier save, perhaps of another document, must not pass for this one's.
    gSavedBlockPlaces.clear();
    WriteOutcome outcome = write_document_lines(save.document, save.path, options);
    gTargetBlocks = {gSavedBlockPlaces, options.encoding.codePage, options.lineEnd};
    if (unprotect)
        SetFileAttributesW(save.path.c_str(), attributes);
    return outcome;
}

void finish_save(const Save& save) {
    Document& document = save.document;
    document.codePage = save.documentEncoding.codePage;
    document.bom = save.documentEncoding.bom;
    document.lineEnd = save.options.lineEnd;
    // A big file's blocks are read from where they now lie: in its own file, or in the file that it was loaded
    // from and has just replaced under another name.
    const bool replacedSource = !document.blocks.empty() && equals_ignoring_case(save.path, document.bigSource.path);
    if (!document.blocks.empty() && (replacedSource || is_own_file(document, save.path)))
        renew_big_file_source(document, save.path, gTargetBlocks.codePage, gTargetBlocks.lineEnd, gTargetBlocks.places);
    if (is_own_file(document, save.path)) {
        document.modified = false;
        record_load_time(document);
        forget_autosave_copy(document);
    }
    if (gAutoPosition)
        note_recent_save(document, save.path);
    if (gAutoSaveInterval != 0 && !contains(to_upper(save.path), L".TMP"))
        autosave_file(AutoSaveRun::ListOnly);
    undo_free_all();
    clear_redo_chain();
    gInfoKey = save.successKey;
}

// letter.txt gives letter.ansi.txt.
std::wstring ansi_copy_name(std::wstring_view path) {
    const std::wstring_view extension = extension_of(path);
    return with_extension(path, extension.empty() ? L"ansi" : concat(L"ansi.", extension));
}

bool save_ansi_conflict_copy(const Save& save) {
    WriteOptions lossy = save.options;
    lossy.allowLoss = true;
    // The conflict has been told; that the lossy copy lost text is what it is for.
    const ScopedValue untold(gUnmappedMet, false);
    return write_document_lines(save.document, ansi_copy_name(save.path), lossy).result == WriteResult::Written;
}

// The first conflict is the moment to suggest a better code page for new files, once.
void offer_new_file_code_page() {
    if (!ini_get_string(kSetNewFileKey).starts_with(L'1'))
        return;
    ini_write_string(kSetNewFileKey, L"2");
    run_macro(L"[NewFileCodepage]");
}

bool save_as_utf8(Save save, const std::wstring& conflict) {
    gString = conflict;
    run_macro(L"[ANSISaveConflict]");
    if (!is_open(&save.document))
        return false;

    WriteOptions utf8 = save.options;
    utf8.encoding.codePage = kCodePageUtf8;
    if (write_target(save, utf8).result != WriteResult::Written)
        return fail_write(save.document);
    save.documentEncoding = {kCodePageUtf8, false};
    // A big file's unchanged blocks are read from where the save has just put them, as the old file is gone.
    finish_save(save);
    if (ini_get_int(kSaveAnsiCopyKey, 1) == 1 && !save_ansi_conflict_copy(save))
        gInfoKey = L"File/AnsiCopyError";
    offer_new_file_code_page();
    return true;
}

bool carry_out(const Save& save) {
    // Its NULs and stray bytes were replaced on loading, so writing it back would ruin it.
    if (save.document.binary && save.document.readOnly && is_own_file(save.document, save.path))
        return fail(L"File/CannotSaveBinary");
    if (refused_as_write_protected(save))
        return fail(L"File/SaveProtected");
    if (lacks_disk_space(save.document, save.path))
        return fail(L"File/NoDiskSpace");
    if (!save.document.bigFile)
        make_backup(save.path);
    const WriteOutcome outcome = write_target(save, save.options);
    if (outcome.result == WriteResult::WouldLoseText)
        return save_as_utf8(save, outcome.conflict);
    if (outcome.result == WriteResult::Failed)
        return fail_write(save.document);
    finish_save(save);
    return true;
}

bool save_table_or_text(Document& document, std::wstring_view path, const std::optional<FileFormat>& format) {
    const std::optional<TableShape> shape = document_table_shape(document);
    Save save = plan_save(document, shape ? table_file_path(path) : path, format);
    save.successKey = shape ? L"File/SaveAsTable" : L"File/SaveAsNormal";
    if (!carry_out(save))
        return false;
    if (shape && is_open(&document) && !adopt_table_file(document, save.path, *shape))
        return fail(L"File/TableListError");
    return true;
}

void cmd_save(const CommandArgs& args) {
    std::ignore = save_document(args);
}

constexpr CommandEntry kSaveCommands[] = {{L"save", cmd_save}, {L"SAVE", cmd_save}};
const Registration kCommandsRegistered(kSaveCommands);

} // namespace

void write_forced_codepage_copy(Document& document, std::wstring_view name) {
    const Encoding target = default_encoding();
    const bool differs = document.codePage != target.codePage || document.bom != target.bom;
    if (!document.stream || !gAutoConvert || gDefaultEncoding.codePage == kCodePageAnsi || !differs ||
        is_ansi_file(name))
        return;
    const WriteOptions options{.encoding = target, .lineEnd = document.lineEnd};
    if (write_document_lines(document, name, options).result != WriteResult::Written)
        return;
    document.codePage = target.codePage;
    document.bom = target.bom;
    const auto status = file_status(name);
    document.loadTime = status ? status->writeTime : current_file_time();
}

void convert_open_documents() {
    for (Document* document : open_documents())
        write_forced_codepage_copy(*document, document->fileName);
}

bool save_document(std::wstring_view target, const std::optional<FileFormat>& format) {
    Document& document = *gCurrentDocument;
    // A listing saves what was typed as descriptions, into its own folder or the one named. The drives have none.
    const bool describes = is_directory_listing(document) && !is_top_dir_view(document);
    if (describes && target.empty())
        return save_listing_descriptions(std::nullopt);
    if (describes && is_existing_folder(target))
        return save_listing_descriptions(target);
    const std::wstring path =
        target.empty() ? document.fileName : document_name(target_file_name(target, file_name_of(document.fileName)));
    if (is_pseudo_name(path)) {
        fail_file_command(L"File/CannotSaveInternal");
        return false;
    }
    if (user_wants_table_file(path))
        return is_open(&document) && save_table_or_text(document, path, format);
    return is_open(&document) && carry_out(plan_save(document, path, format));
}

bool save_document(const CommandArgs& args) {
    if (args.argument_count() == 0 || unquoted(args.token(1)).starts_with(L'/'))
        return save_document({}, parse_format_options(args, 1));
    const std::wstring target = get_command_argument(args, 1).value_or(L"");
    if (target.empty()) {
        fail_file_command(L"File/NameError");
        return false;
    }
    return save_document(target, parse_format_options(args, 2));
}
