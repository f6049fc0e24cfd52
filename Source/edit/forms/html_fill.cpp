// `GenNewForm`, and the filling behind it.
#include "edit/forms/html_fill.h"

#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field.h"
#include "edit/marks/mark.h"
#include "edit/reflow/fill.h"
#include "macro/interpreter/command.h"
#include "macro/ui/message_windows.h"

#include <algorithm>
#include <map>

namespace {

constexpr wchar_t kTableCorner = L'┌';
constexpr int kCellsPerProgress = 10;

// What a step is doing, and every tenth cell how far it has come.
void show_step(std::wstring_view key) {
    change_message(get_message_text(key));
}

void show_cell_progress(std::wstring_view formatKey, int cell, int cellCount) {
    if (cell % kCellsPerProgress == 0)
        change_message(formatted(get_message_text(formatKey), cell + 1, cellCount));
}
constexpr std::wstring_view kParagraphEnd = L"<p>";

struct CellText {
    std::vector<std::wstring> lines;
    std::vector<bool> endsParagraph;
};

bool is_table_top(std::wstring_view line) {
    return line.starts_with(kTableCorner);
}

std::optional<LineNo> table_below(Document& document, LineNo lineNo) {
    for (; lineNo <= last_line_no(document); ++lineNo)
        if (is_table_top(line_text(document, lineNo)))
            return lineNo;
    return std::nullopt;
}

// A line is cut at every "<p>"; a line that does not end in a tag ends a paragraph too.
void add_text_line(CellText& cell, std::wstring_view line) {
    std::size_t start = 0;
    for (std::size_t found; (found = line.find(kParagraphEnd, start)) != std::wstring_view::npos;
         start = found + kParagraphEnd.size()) {
        cell.lines.emplace_back(trim_end(line.substr(start, found - start)));
        cell.endsParagraph.push_back(true);
    }
    const std::wstring_view rest = line.substr(start);
    if (start > 0 && rest.empty())
        return;
    cell.lines.emplace_back(trim_end(rest));
    cell.endsParagraph.push_back(line.empty() || !line.ends_with(L'>'));
}

// Numbers that no cell has are passed over, with their text.
std::map<int, CellText> read_cell_texts(Document& document, LineNo firstLineNo, LineNo tableLineNo, int cellCount) {
    std::map<int, CellText> texts;
    CellText* cell = nullptr;
    for (LineNo lineNo = firstLineNo; lineNo < tableLineNo; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        if (const std::optional<int> number = cell_header_number(line)) {
            cell = *number >= 0 && *number < cellCount ? &texts[*number] : nullptr;
            continue;
        }
        if (cell)
            add_text_line(*cell, line);
    }
    return texts;
}

// Wrapped paragraph by paragraph; a word too long for the cell is split.
std::vector<std::wstring> wrapped_cell_text(const CellText& cell, int width) {
    const FillSettings settings{.rightMargin = std::max(width - 1, 1),
                                .choices = {.keepBlanks = false, .splitWords = true}};
    std::vector<std::wstring> wrapped;
    std::vector<std::wstring_view> paragraph;
    for (std::size_t k = 0; k < cell.lines.size(); ++k) {
        paragraph.push_back(cell.lines[k]);
        if (!cell.endsParagraph[k] && k + 1 < cell.lines.size())
            continue;
        if (std::ranges::all_of(paragraph, [](std::wstring_view line) { return trim_blanks(line).empty(); }))
            wrapped.emplace_back();
        else
            std::ranges::move(reflow_text(paragraph, settings), std::back_inserter(wrapped));
        paragraph.clear();
    }
    while (!wrapped.empty() && wrapped.back().empty())
        wrapped.pop_back();
    return wrapped;
}

// A line of the table with only its box glyphs.
std::wstring glyphs_only(std::wstring_view line) {
    std::wstring result;
    for (int index = 0; index < length_of(line);) {
        const Extent grapheme = next_grapheme(slice(line, index));
        const int units = std::max(grapheme.units, 1);
        if (is_box_char(line[index]))
            result += slice(line, index, index + units);
        else
            result.append(static_cast<std::size_t>(grapheme.columns), L' ');
        index += units;
    }
    return std::wstring(trim_end(result));
}

// Rows grow where a cell's text needs more lines than the cell has; the cells below move down with them.
void make_room(Document& document, std::vector<FormField>& cells,
               const std::map<int, std::vector<std::wstring>>& texts) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
        show_cell_progress(L"PasteFromHtml/AdjustFieldHeightFmt", static_cast<int>(k), std::ssize(cells));
        const auto text = texts.find(static_cast<int>(k));
        const LineNo needed = text == texts.end() ? 0 : static_cast<LineNo>(text->second.size());
        const LineNo missing = needed - cells[k].height();
        if (missing <= 0)
            continue;
        const LineNo bottomLineNo = cells[k].bottom_line;
        const std::wstring blankRow = glyphs_only(line_text(document, bottomLineNo));
        for (LineNo n = 0; n < missing; ++n)
            insert_line_at(document, bottomLineNo + 1, blankRow);
        shift_marks_for_insertion(document, bottomLineNo + 1, missing);
        for (FormField& cell : cells) {
            if (cell.top_line > bottomLineNo)
                cell.top_line += missing;
            if (cell.bottom_line >= bottomLineNo)
                cell.bottom_line += missing;
        }
    }
}

void put_text_into_cell(Document& document, const FormField& cell, const std::vector<std::wstring>& text) {
    for (std::size_t k = 0; k < text.size() && static_cast<LineNo>(k) < cell.height(); ++k) {
        const LineNo lineNo = cell.top_line + static_cast<LineNo>(k);
        std::wstring line(line_text(document, lineNo));
        replace_column_range(line, index_at_column(line, cell.left_column), text[k]);
        replace_line_at(document, lineNo, line);
    }
}

void cmd_GenNewForm() {
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    // The data begins at the first "[0]->" from the cursor down; what stands above it stays.
    LineNo dataLineNo = document.currentLineNo;
    while (dataLineNo < last_line_no(document) && !line_text(document, dataLineNo).starts_with(L"[0]->"))
        ++dataLineNo;
    // The cursor goes below the empty line after the table, where the next data would begin.
    const std::optional<LineNo> emptyLineNo = fill_form_from_data(document, dataLineNo);
    if (!emptyLineNo)
        return;
    cursor_to_line(std::min(*emptyLineNo + 1, last_line_no(document)));
    cursor_to_column(0);
}

constexpr CommandEntry kFillCommands[] = {
    {L"GenNewForm", cmd_GenNewForm, kChangesDocument},
};
const Registration kCommandsRegistered(kFillCommands);

} // namespace

std::optional<int> cell_header_number(std::wstring_view line) {
    const std::size_t arrow = line.find(L"]->");
    if (!line.starts_with(L'[') || arrow == std::wstring_view::npos || arrow < 2)
        return std::nullopt;
    const std::wstring_view digits = line.substr(1, arrow - 1);
    if (digits.size() > 6 || !std::ranges::all_of(digits, [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; }))
        return std::nullopt;
    return to_int(digits);
}

std::optional<LineNo> fill_form_from_data(Document& document, LineNo dataLineNo) {
    if (cell_header_number(line_text(document, dataLineNo)) != 0)
        return std::nullopt;
    const std::optional<LineNo> tableLineNo = table_below(document, dataLineNo);
    if (!tableLineNo)
        return std::nullopt;
    show_step(L"PasteFromHtml/GetFormInfo");
    std::vector<FormField> cells = scan_table_cells(document, *tableLineNo);
    if (cells.empty())
        return std::nullopt;
    const auto cellCount = static_cast<int>(cells.size());
    const std::map<int, CellText> texts = read_cell_texts(document, dataLineNo, *tableLineNo, cellCount);
    show_step(L"PasteFromHtml/ReflowText");
    std::map<int, std::vector<std::wstring>> wrapped;
    for (const auto& [number, text] : texts) {
        show_cell_progress(L"PasteFromHtml/ReflowTextFmt", number, cellCount);
        wrapped[number] = wrapped_cell_text(text, cells[static_cast<std::size_t>(number)].width());
    }
    show_step(L"PasteFromHtml/AdjustFieldHeight");
    make_room(document, cells, wrapped);
    show_step(L"PasteFromHtml/MoveDataToForm");
    for (const auto& [number, text] : wrapped) {
        show_cell_progress(L"PasteFromHtml/MoveDataToFormFmt", number, cellCount);
        put_text_into_cell(document, cells[static_cast<std::size_t>(number)], text);
    }
    const LineNo dataLines = *tableLineNo - dataLineNo;
    const LineNo belowLineNo = std::ranges::max(cells, {}, &FormField::bottom_line).bottom_line + 2;
    insert_line_at(document, belowLineNo, {});
    shift_marks_for_insertion(document, belowLineNo, 1);
    delete_lines(document, dataLineNo, dataLines);
    shift_marks_for_deletion(document, dataLineNo, dataLines);
    return belowLineNo - dataLines;
}

void fill_forms_from_data(Document& document) {
    for (LineNo lineNo = 0; lineNo <= last_line_no(document); ++lineNo)
        if (line_text(document, lineNo).starts_with(L"[0]->"))
            fill_form_from_data(document, lineNo);
}
