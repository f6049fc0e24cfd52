// The pseudo-document ".SEARCH": hit lines and a summary for each searched text, and the way back to a hit.
#pragma once

#include "docstore/model/document.h"

#include <string_view>

enum class ResultKind { Hit, Summary };

// For a run in the current document, when option R is set: a hit at the cursor, or the summary after the run.
// `count` is the number of hits so far.
void write_search_result(ResultKind kind, int count);

// For a run over files, which reads them without a document. `count` as above.
void write_file_hit(LineNo lineNo, std::wstring_view text, int count);
void write_file_summary(std::wstring_view fileName, int count);

// The list itself, which a run with option R must not search beyond the lines it had.
bool is_result_list(const Document& document);

// After a run that listed hits, its current line goes back to the first line.
void rewind_result_document();
// After a run that found nothing.
void forget_result_document();

// The lines of a result, as `goto found line` reads them back.
struct ResultReference {
    LineNo lineNo = 0; // from 0
    std::wstring fileName;
    std::wstring pattern;
};

// Empty unless the line is a hit line and a summary with its file follows it.
std::optional<ResultReference> read_result_reference(Document& results, LineNo hitLineNo);
