// `insert`: another file's lines, below the cursor's.
#include "docstore/files/close.h"
#include "docstore/files/file_names.h"
#include "docstore/files/open.h"
#include "docstore/files/write.h"
#include "docstore/model/lines.h"
#include "edit/services.h"
#include "macro/services.h"

#include <algorithm>

namespace {

// None when a line could not be read: a part of the file would pass for all of it.
std::vector<std::wstring> lines_of(Document& document) {
    std::vector<std::wstring> lines;
    const bool whole = for_each_file_line(document, [&](LineNo, std::wstring_view text) {
        lines.emplace_back(text);
        return true;
    });
    if (!whole)
        lines.clear();
    return lines;
}

// The file is opened as `e` opens it, so its extension's macro may convert it. One that is open already gives its
// present text, and stays open.
std::vector<std::wstring> fetch_lines(std::wstring_view name) {
    const std::vector<Document*> alreadyOpen = open_documents();
    Document* const named = find_document(name);
    Document* const source = named ? named : open_document(name);
    if (!source || (!named && std::ranges::count(alreadyOpen, source) > 0))
        return {};
    std::vector<std::wstring> lines = lines_of(*source);
    if (!named)
        close_document(*source);
    return lines;
}

void insert_below_cursor(Document& document, const std::vector<std::wstring>& lines) {
    const LineNo oldLines = document.totalLines;
    const LineNo linesBelow = last_line_no(document) - document.currentLineNo;
    for (const std::wstring& line : lines)
        insert_line_at(document, document.totalLines - linesBelow, line);
    shift_marks_for_insertion(document, oldLines - linesBelow, document.totalLines - oldLines);
}

void cmd_insert(const CommandArgs& args) {
    gError = 0;
    if (args.argument_count() == 0)
        return fail_syntax(L"[insert (filename)]");
    const std::wstring name = document_name(get_command_argument(args, kAllArguments).value_or(L""));
    if (!find_document(name) && (is_pseudo_name(name) || !path_exists(name) || is_existing_folder(name)))
        return fail_file_command(L"File/NameError");

    Document* const target = gCurrentDocument;
    Document* const last = gLastDocument;
    const std::vector<std::wstring> lines = fetch_lines(name);
    if (!is_open(target))
        return;
    if (gCurrentDocument != target)
        activate_document(*target);
    gLastDocument = is_open(last) ? last : nullptr;
    insert_below_cursor(*target, lines);
}

constexpr CommandEntry kInsertCommands[] = {{L"insert", cmd_insert, kChangesDocument}};
const Registration kCommandsRegistered(kInsertCommands);

} // namespace
