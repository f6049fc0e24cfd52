// The commands that cut or shift the ends of lines, and those that clean up an imported text.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/forms/field_job.h"
#include "edit/reflow/margins.h"
#include "edit/typing/line_editing.h"
#include "edit/undo/undo.h"
#include "macro/services.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kLineTab = L"    ";

void erase_from_target(const EditTarget& target, int firstIndex, int endIndex) {
    const std::wstring text = concat(slice(target.text, 0, firstIndex), slice(target.text, endIndex));
    if (target.isCommandLine) {
        undo_begin();
        target.text = text;
    } else {
        set_cursor_line_text(text);
    }
}

void cmd_erase_begin_line() {
    const FieldJob job;
    const EditTarget target = current_edit_target();
    const int index = target.index;
    const int indent = gMarginsOn && !target.isCommandLine ? gCurrentDocument->currentLine->indent : 0;
    const int kept = std::min(indent, index);
    erase_from_target(target, index < length_of(target.text) ? kept : 0, index);
    cursor_to_column(kept);
}

void cmd_erase_end_line() {
    const FieldJob job;
    const EditTarget target = current_edit_target();
    erase_from_target(target, target.index, length_of(target.text));
}

void cmd_line_tab() {
    const FieldJob job;
    if (!gCurrentDocument->inCommandLine)
        set_cursor_line_text(trim_end(concat(kLineTab, gLineBuf)));
}

void cmd_line_backtab() {
    const FieldJob job;
    if (!gCurrentDocument->inCommandLine)
        set_cursor_line_text(trim_end(slice(gLineBuf, column_of_index(gLineBuf, length_of(kLineTab)).units)));
}

void cmd_erase_end_space() {
    if (const TextEdit edit; edit)
        set_cursor_line_text(trim_end(gLineBuf));
}

// A line that `rewrite` leaves as it is is not stored again.
void rewrite_all_lines(auto rewrite) {
    const TextEdit edit;
    if (!edit)
        return;
    Document& document = *gCurrentDocument;
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        if (const auto rewritten = rewrite(line); rewritten != line)
            replace_line_at(document, lineNo, rewritten);
    }
    settle_cursor();
}

void cmd_erase_all_end_space() {
    rewrite_all_lines([](std::wstring_view line) { return trim_end(line); });
}

std::wstring with_narrow_indent(std::wstring_view line) {
    const std::wstring_view text = trim_start(line, L" \u3000");
    const std::wstring_view indent = line.substr(0, line.size() - text.size());
    if (text.empty() && contains(indent, kIdeographicSpace))
        return {};
    return concat(replace_all(indent, L"\u3000", L"  "), text);
}

// The two clean-ups are meant for a text just opened, which the user is not to be asked about on closing it.

void cmd_ClearBOLFullBlank() {
    const ScopedValue asItWas(gCurrentDocument->modified, gCurrentDocument->modified);
    rewrite_all_lines(with_narrow_indent);
}

void split_at_carriage_returns(Document& document, LineNo lineNo) {
    const std::wstring line(line_text(document, lineNo));
    const std::vector<std::wstring_view> pieces = split(line, L'\r');
    replace_line_at(document, lineNo, pieces.front());
    for (std::size_t piece = 1; piece < pieces.size(); ++piece)
        insert_line_at(document, ++lineNo, pieces[piece]);
}

void cmd_ClearCR() {
    const TextEdit edit;
    if (!edit)
        return;
    Document& document = *gCurrentDocument;
    const bool wasModified = document.modified;
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo)
        if (contains(line_text(document, lineNo), L'\r'))
            split_at_carriage_returns(document, lineNo);
    document.modified = wasModified;
    settle_cursor();
    run_entry_macro();
}

constexpr CommandEntry kTrimmingCommands[] = {
    {L"erase begin line", cmd_erase_begin_line, kChangesDocument},
    {L"erase end line", cmd_erase_end_line, kChangesDocument},
    {L"erase end space", cmd_erase_end_space, kChangesDocument},
    {L"erase all end space", cmd_erase_all_end_space, kChangesDocument},
    {L"line tab", cmd_line_tab, kChangesDocument},
    {L"line backtab", cmd_line_backtab, kChangesDocument},
    {L"ClearCR", cmd_ClearCR, kChangesDocument},
    {L"ClearBOLFullBlank", cmd_ClearBOLFullBlank, kChangesDocument},
};
const Registration kCommandsRegistered(kTrimmingCommands);

} // namespace
