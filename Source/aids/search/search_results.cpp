#include "aids/search/search_results.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "StdLib/time_text.h"
#include "aids/search/search_state.h"
#include "aids/search/text_match.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/files/load.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/services.h"
#include "edit/undo/undo.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"

#include <windows.h>

namespace {

constexpr std::wstring_view kResultName = L".SEARCH";
constexpr int kMaxResultTextUnits = 16375;
constexpr std::wstring_view kSummarySeparator = L" : ";
constexpr std::wstring_view kFoundWord = L" : found";
constexpr std::wstring_view kPatternStart = L"> ";
constexpr int kMaxResultNameUnits = 255;
constexpr int kMaxResultPatternUnits = 127;

Document* gResultDocument = nullptr;
LineNo gResultLastLine = -1;
int gResultRepeats = 0;

void forget_closed_result(Document& document) {
    if (gResultDocument == &document)
        gResultDocument = nullptr;
}

constexpr DocumentObserver kObservers[] = {{forget_closed_result}};
const Registration kObserversRegistered(kObservers);

Document& result_document() {
    for (Document* document : open_documents()) {
        if (equals_ignoring_case(document->fileName, kResultName))
            return *document;
    }
    // Made as every pseudo-document is: in UTF-16 with a byte-order mark, so that no hit line is lost to a code page
    // when the list is saved. A new list starts with an empty line, and the searched document stays current.
    if (Document* made = load_document(kResultName))
        return *made;
    Document& document = document_construct(kResultName);
    document.codePage = kCodePageUtf16Le;
    document.bom = true;
    const ScopedValue noUndo(gUndoEnabled, false);
    append_line(document, {});
    document.modified = false;
    return document;
}

void append_result_line(std::wstring_view text) {
    if (!gResultDocument)
        return;
    const ScopedValue noUndo(gUndoEnabled, false);
    append_line(*gResultDocument, text);
    gResultDocument->modified = false;
}

void record_hit(LineNo lineNo, std::wstring_view text, int count) {
    if (count == 0)
        gResultDocument = &result_document();
    if (lineNo == gResultLastLine) {
        ++gResultRepeats;
        return;
    }
    gResultLastLine = lineNo;
    append_result_line(trim_end(concat(formatted(L"%I64d:", lineNo + 1), truncated(text, kMaxResultTextUnits))));
}

std::wstring file_time_text(std::wstring_view fileName) {
    const auto status = file_status(fileName);
    const SYSTEMTIME time = to_local_time(status ? status->writeTime : 0);
    return date_time_text(time);
}

void record_summary(std::wstring_view fileName, int count) {
    const std::wstring line = formatted(L"%s : %s : found %d%c=> %s", fileName, file_time_text(fileName),
                                        count - gResultRepeats, L'\x1B', gSearchState.pattern);
    gResultRepeats = 0;
    gResultLastLine = -1;
    append_result_line(line);
    append_result_line({});
}

std::optional<std::wstring_view> leading_number(std::wstring_view line) {
    if (!is_digit(unit_at(line, 0)))
        return std::nullopt;
    return line.substr(0, line.find(L':'));
}

} // namespace

void write_search_result(ResultKind kind, int count) {
    if (!gSearchState.toResults || !gCurrentDocument)
        return;
    Document& document = *gCurrentDocument;
    if (kind == ResultKind::Summary) {
        // A run that found nothing leaves the list of an earlier run as it was.
        if (gResultDocument && count > 0)
            record_summary(document.fileName, count);
        return;
    }
    const LineNo lineNo = document.currentLineNo;
    record_hit(lineNo, std::wstring(line_text(document, lineNo)), count);
    if (gSearchState.acrossLines && gCrossLineHit && lineNo < last_line_no(document))
        record_hit(lineNo + 1, std::wstring(line_text(document, lineNo + 1)), count + 1);
}

bool is_result_list(const Document& document) {
    return equals_ignoring_case(document.fileName, kResultName);
}

void write_file_hit(LineNo lineNo, std::wstring_view text, int count) {
    record_hit(lineNo, text, count);
}

void write_file_summary(std::wstring_view fileName, int count) {
    record_summary(fileName, count);
}

void rewind_result_document() {
    if (gResultDocument)
        goto_line(*gResultDocument, 0);
}

void forget_result_document() {
    gResultDocument = nullptr;
    gResultLastLine = -1;
    gResultRepeats = 0;
}

std::optional<ResultReference> read_result_reference(Document& results, LineNo hitLineNo) {
    const auto number = leading_number(line_text(results, hitLineNo));
    if (!number)
        return std::nullopt;
    ResultReference reference{.lineNo = std::max<LineNo>(to_int64(*number) - 1, 0)};
    LineNo lineNo = hitLineNo + 1;
    while (lineNo <= last_line_no(results) && leading_number(line_text(results, lineNo)))
        ++lineNo;
    if (lineNo > last_line_no(results))
        return std::nullopt;
    const std::wstring_view summary = line_text(results, lineNo);
    if (!contains(summary, kFoundWord))
        return std::nullopt;
    reference.fileName = truncated(summary.substr(0, summary.find(kSummarySeparator)), kMaxResultNameUnits);
    if (const std::size_t start = summary.find(kPatternStart); start != std::wstring_view::npos)
        reference.pattern = truncated(summary.substr(start + kPatternStart.size()), kMaxResultPatternUnits);
    return reference;
}

namespace {

// On a hit line of .SEARCH: opens its file at that line, with the hit marked.
void cmd_goto_found_line() {
    Document& results = *gCurrentDocument;
    const LineNo hitLineNo = results.currentLineNo;
    const auto reference = read_result_reference(results, hitLineNo);
    if (!reference)
        return;
    // The name is opened as it stands: it never becomes macro text.
    if (!open_document(reference->fileName) || error_pending())
        return;
    if (gCurrentDocument->inCommandLine)
        leave_command_line();
    cursor_to_line(reference->lineNo);
    const auto index =
        reference->pattern.empty() ? std::nullopt : find_forward(gLineBuf, reference->pattern, 0, MatchCase::Ignore);
    if (!index) {
        cursor_to_column(0);
        run_entry_macro();
        return;
    }
    cursor_to_index(*index);
    gFoundHighlight = FoundHighlight::FoundLine;
    gSearchState.patternLength = length_of(reference->pattern);
    gSearchState.lastFound = cursor_place();
}

constexpr CommandEntry kResultCommands[] = {{L"goto found line", cmd_goto_found_line}};
const Registration kCommandsRegistered(kResultCommands);

} // namespace
