// `formtohtml` turns the table at the cursor into an HTML table in place; `jointhtml` gathers the text around it
// into blocks. One undo takes back either.
#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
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
    replace_lines(document, firstLineNo, lastLineNo - firstLineNo + 1, *html);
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
        if (!value.text.empty() && starts_with_ignoring_case(word, value.text))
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
