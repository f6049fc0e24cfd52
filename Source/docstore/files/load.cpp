#include "docstore/files/load.h"

#include "StdLib/path.h"
#include "StdLib/registration.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/detect.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/file_options.h"
#include "docstore/files/open.h"
#include "docstore/files/recent_files.h"
#include "docstore/model/big_file.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>

std::int64_t gLargestFileMb = 102400;
int gDefaultLeftMargin = 0;
int gDefaultRightMargin = kMaxLineUnits;
int gDefaultParaMargin = 0;

namespace {

constexpr std::size_t kTextTestBytes = 49152;
constexpr std::int64_t kMegabyte = 1 << 20;
constexpr LineNo kLinesPerProgressReport = 10000;

// Its owner fills it first and shows it afterwards.
constexpr std::wstring_view kSearchResultsName = L".SEARCH";

constexpr std::wstring_view kProgramExtensions[] = {L"C", L"CPP", L"JAVA", L"PRO", L"M2D",
                                                    L"H", L"ASM", L"BAT",  L"HTM", L"PHTM"};
constexpr std::wstring_view kProgramPunctuation = L";()[]#=\\";
constexpr LineNo kProgramSampleLines = 26;
constexpr int kProgramPunctuationCount = 20;

// Such a macro usually converts the file and then opens it, which must not start the macro again.
bool gInOpenFileMacro = false;

LineNo count_line_ends(std::string_view bytes) {
    LineNo count = 0;
    char previous = 0;
    for (const char byte : bytes) {
        count += byte == '\r' || (byte == '\n' && previous != '\r');
        previous = byte;
    }
    return count;
}

bool user_accepts_binary(LineNo nulLineNo) {
    const std::wstring question =
        format_message(L"File/MetBinary", nulLineNo, get_message_text(L"File/CannotOpenBinaryFile"));
    return message_box(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The system keeps changes to an INI file in memory for a while.
void flush_cached_ini(std::wstring_view name) {
    if (contains(to_lower(name), L".ini"))
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, std::wstring(name).c_str());
}

Document& construct_with_format(std::wstring_view name, Encoding encoding, const FileFormat& format) {
    Document& document = document_construct(name);
    document.codePage = format.codePage.value_or(encoding.codePage);
    document.bom = format.bom.value_or(encoding.bom);
    document.readOnly = format.readOnly || format.binary;
    document.binary = format.binary;
    return document;
}

Document& new_document(std::wstring_view name, Encoding encoding, const FileFormat& format) {
    Document& document = construct_with_format(name, encoding, format);
    const ScopedValue noUndo(gUndoEnabled, false);
    append_line(document, {});
    document.modified = false;
    return document;
}

// What loading a file came to. The keys are left only once the hooks have run, which a pending error would stop.
struct Loaded {
    Document* document = nullptr;
    MessageKey infoKey = {};
    MessageKey errorKey = {};
};

// The number of lines in which something was replaced.
std::int64_t read_document_lines(Document& document, InputFile& file) {
    LineReader reader(file, document.codePage, document.lineEnd);
    LineNo count = 0;
    const bool big = is_big_file_size(file.size());
    while (const auto line = reader.read_text_line()) {
        append_line(document, *line);
        if (big && document.totalLines >= gBigFileSettings.residentLines) {
            if (!scan_big_file_blocks(document, file, reader.position()) && !document.aborted)
                file.seek(-1);
            break;
        }
        if (++count % kLinesPerProgressReport == 0)
            show_status_text(formatted(L"%s%I64d", get_message_text(L"String/Reading"), count));
    }
    return reader.damaged_lines();
}

Loaded read_document(Document& document, InputFile& file) {
    const ScopedValue noUndo(gUndoEnabled, false);
    const ScopedValue reading(document.stream, &file);
    document.lineEnd = detect_line_end(file, document.codePage);
    gLongLineMet = false;
    const bool damaged = read_document_lines(document, file) > 0;
    const bool holdsOnlyMark = document.totalLines == 0;
    if (holdsOnlyMark)
        append_line(document, {});
    if (file.failed()) {
        free_document(document);
        return {.errorKey = L"File/OpenError"};
    }

    document.modified = gLongLineMet;
    if (const auto status = file_status(document.fileName); status && (status->attributes & FILE_ATTRIBUTE_READONLY))
        document.readOnly = true;
    if (gAutoPosition && !document.bigFile)
        restore_recent_position(document);
    // Wrapping would change, and so hold in memory, every block of a big file.
    if (gScreenReflow != 0 && !document.bigFile)
        wrap_all_lines(document);
    // A big file's summary of its block scan stays in the status bar.
    const bool scanned = !document.blocks.empty();
    return {.document = &document,
            .infoKey = holdsOnlyMark ? L"File/NewFile"
                       : damaged     ? L"File/LoadDamaged"
                       : scanned     ? L""
                                     : L"File/LoadOK",
            .errorKey = gLongLineMet ? L"File/LineTooLong" : L""};
}

Loaded load_file(std::wstring_view name, FileFormat format) {
    flush_cached_ini(name);
    auto file = InputFile::open(name);
    if (!file && path_exists(name))
        return {.errorKey = L"File/OpenError"};
    if (!file || file->size() == 0) {
        const bool ansi = !file && is_ansi_file(name);
        const Encoding encoding = ansi ? Encoding{actual_code_page(kCodePageAnsi)} : default_encoding();
        return {&new_document(name, encoding, format), L"File/NewFile"};
    }
    if (file->size() / kMegabyte >= gLargestFileMb)
        return {.errorKey = L"BigFile/FileTooBig"};

    const TextTest test = is_text_file(*file);
    format.binary = !test.is_text();
    if (format.binary && !user_accepts_binary(*test.nulLineNo))
        return {};
    return read_document(construct_with_format(name, test.encoding, format), *file);
}

void give_default_margins(Document& document) {
    if (gDefaultRightMargin == kMaxLineUnits || is_program_text(document))
        return;
    document.marginsOn = true;
    document.marginsCommand = margins_command(gDefaultLeftMargin, gDefaultRightMargin, gDefaultParaMargin);
}

// False when the file has no such macro.
bool open_through_macro(std::wstring_view name) {
    const auto macro = std::ranges::find_if(gOpenFileMacros, [&](const OpenFileMacro& candidate) {
        return equals_ignoring_case(candidate.extension, extension_of(name));
    });
    if (gInOpenFileMacro || macro == gOpenFileMacros.end())
        return false;
    const ScopedValue running(gInOpenFileMacro, true);
    call_command(concat(L"*.", macro->extension), {name});
    return true;
}

} // namespace

TextTest is_text_file(InputFile& file) {
    TextTest test{.encoding = detect_encoding(file)};
    if (is_unicode_code_page(test.encoding.codePage))
        return test;
    const std::int64_t textStart = file.position();
    const std::string sample = file.read(kTextTestBytes);
    file.seek(textStart);
    if (const auto nul = sample.find('\0'); nul != sample.npos)
        test.nulLineNo = count_line_ends(std::string_view(sample).substr(0, nul));
    return test;
}

Document* load_document(std::wstring_view name, const std::optional<FileFormat>& format) {
    const bool isPseudo = is_pseudo_name(name);
    if (!isPseudo && open_through_macro(name) && gCurrentDocument)
        return gCurrentDocument;

    const FileFormat given = format.value_or(FileFormat{});
    const Loaded loaded =
        isPseudo ? Loaded{&new_document(name, {kCodePageUtf16Le, true}, given)} : load_file(name, given);
    if (gDocumentCount == 0 && !loaded.errorKey.empty()) {
        exit_qx(loaded.errorKey);
        return nullptr;
    }
    if (Document* document = loaded.document) {
        for (const DocumentObserver& observer : registered_rows<DocumentObserver>())
            if (observer.loaded)
                observer.loaded(*document);
        // With entry markers on, a document opens with the cursor in its text, where the markers are.
        if (gEntryMarkersOn && gCurrentDocument && gCurrentDocument->inCommandLine)
            toggle_command_line();
        record_load_time(*document);
        if (name != kSearchResultsName) {
            give_default_margins(*document);
            activate_document(*document);
        }
    }
    if (!loaded.infoKey.empty())
        gInfoKey = loaded.infoKey;
    if (!loaded.errorKey.empty())
        gErrorKey = loaded.errorKey;
    return is_open(loaded.document) ? loaded.document : nullptr;
}

void record_load_time(Document& document) {
    const auto status = is_pseudo_document(document) ? std::nullopt : file_status(document.fileName);
    document.loadTime = status ? status->writeTime : current_file_time();
}

bool is_program_text(Document& document) {
    if (std::ranges::count(kProgramExtensions, to_upper(extension_of(document.fileName))) > 0)
        return true;
    constexpr wchar_t kHidesNextUnit = 0x80;
    int count = 0;
    for (LineNo lineNo = 0; lineNo < kProgramSampleLines; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        for (int index = 0; index < length_of(line); index += line[index] & kHidesNextUnit ? 2 : 1)
            count += contains(kProgramPunctuation, line[index]);
    }
    return count >= kProgramPunctuationCount;
}
