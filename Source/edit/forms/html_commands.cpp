// `formtohtml` turns the table at the cursor into an HTML table in place; `jointhtml` gathers the text around it
// into blocks. One undo takes back either.
#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "edit/forms/html_table.h"
#include "edit/forms/table_layout.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/options/option.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/results.h"

#include <algorithm>

namespace {

// Inserting first, so that no moment leaves the document without lines.
void replace_lines(Document& document, LineNo firstLineNo, LineNo count, const std::vector<std::wstring>& lines) {
    const auto inserted = static_cast<LineNo>(lines.size());
    for (LineNo k = 0; k < inserted; ++k)
        insert_line_at(document, firstLineNo + k, lines[static_cast<std::size_t>(k)]);
    shift_marks_for_insertion(document, firstLineNo, inserted);
    delete_lines(document, firstLineNo + inserted, count);
    shift_marks_for_deletion(document, firstLineNo + inserted, count);
}

constexpr std::size_t kFieldsPerProgress = 10;

// What stands on a table's line outside its cells and borders, in its columns, with the rest blanked. Empty when
// nothing does.
std::wstring text_beside_cells(std::wstring_view line, LineNo lineNo, std::span<const FormField> fields) {
    std::wstring beside;
    int column = 0;
    for (int index = 0; index < length_of(line);) {
        const Extent extent = next_grapheme(slice(line, index));
        const int units = std::max(extent.units, 1);
        const bool inCell = std::ranges::any_of(
            fields, [&](const FormField& field) { return field.covers_line(lineNo) && field.covers_column(column); });
        if (inCell || is_box_char(line[index]))
            beside.append(static_cast<std::size_t>(extent.columns), L' ');
        else
            beside += slice(line, index, index + units);
        index += units;
        column += extent.columns;
    }
    return std::wstring(trim_end(beside, L" \u3000"));
}

void cmd_formtohtml() {
    gError = 1;
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    const std::optional<LineNo> top = table_top(document, document.currentLineNo);
    if (!top)
        return;
    leave_form();
    open_message(get_message_text(L"FormToHtml/FormAnalysis"));
    const ScopeExit closeMessage(close_message);
    const std::vector<FormField> fields = scan_table_cells(document, *top);
    if (fields.empty())
        return;
    std::vector<CellLines> texts;
    for (const FormField& field : fields) {
        if (texts.size() % kFieldsPerProgress == 0)
            change_message(
                formatted(get_message_text(L"FormToHtml/DoField"), std::ssize(texts) + 1, std::ssize(fields)));
        texts.push_back(field_lines(document, field));
    }
    const auto html = form_to_html(fields, texts, gCopyFormDiv);
    if (!html) {
        gErrorKey = L"FormHtml/BrokenTable1";
        return;
    }
    const LineNo firstLineNo = std::max<LineNo>(0, std::ranges::min(fields, {}, &FormField::top_line).top_line - 1);
    const LineNo lastLineNo =
        std::min(last_line_no(document), std::ranges::max(fields, {}, &FormField::bottom_line).bottom_line + 1);
    // The table's lines go, but what stood beside the table on them stays, below the HTML.
    std::vector<std::wstring> lines = std::move(*html);
    for (LineNo lineNo = firstLineNo; lineNo <= lastLineNo; ++lineNo)
        if (std::wstring beside = text_beside_cells(line_text(document, lineNo), lineNo, fields); !beside.empty())
            lines.push_back(std::move(beside));
    replace_lines(document, firstLineNo, lastLineNo - firstLineNo + 1, lines);
    cursor_to_line(firstLineNo);
    cursor_to_column(0);
    gError = 0;
}

void cmd_jointhtml() {
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    std::vector<std::wstring> lines;
    for (LineNo lineNo = 0; lineNo <= last_line_no(document); ++lineNo)
        lines.emplace_back(line_text(document, lineNo));
    const std::vector<std::wstring> joined = joined_html_blocks(lines);
    if (joined == lines)
        return;
    replace_lines(document, 0, document.totalLines, joined);
    cursor_to_line(last_line_no(document));
}

// Compared by the beginning, in any case.
void set_copy_form_div(const OptionValue& value) {
    constexpr std::pair<std::wstring_view, CellBlocks> kWords[] = {
        {L"itemlize", CellBlocks::Itemize},
        {L"onepara", CellBlocks::OnePara},
        {L"eachline", CellBlocks::EachLine},
    };
    for (const auto& [word, blocks] : kWords)
        if (starts_with_ignoring_case(value.text, word))
            gCopyFormDiv = blocks;
}

constexpr CommandEntry kHtmlCommands[] = {
    {L"formtohtml", cmd_formtohtml, kChangesDocument},
    {L"jointhtml", cmd_jointhtml, kChangesDocument},
};
const Registration kCommandsRegistered(kHtmlCommands);

constexpr OptionAction kHtmlOptions[] = {{L"COPYFORMDIV", set_copy_form_div}};
const Registration kOptionsRegistered(kHtmlOptions);

} // namespace
