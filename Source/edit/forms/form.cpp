#include "edit/forms/form.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/table_list.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_job.h"
#include "edit/forms/table_shape.h"
#include "edit/marks/mark.h"
#include "edit/reflow/margins.h"
#include "edit/typing/typing.h"
#include "macro/services.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

std::vector<FormField> gFormFields;
int gCurrentField = 0;
FormField gCurrentFieldBox;
int gAutoForm = 1;
LineNo gTableEndLine = 0;
bool gFieldsFromFile = false;

namespace {

constexpr int kMaxInputUnits = 79;

// The text of the current field when form mode moved to another, for a one-line field.
std::wstring gFieldInput;

// The cursor was in a table's text at the last automatic entry.
bool gAutoFormInTable = false;

// The document's revision that the fields describe.
std::uint64_t gFormRevision = 0;

// Between the line's first non-blank character and its last, on a line with a vertical table line.
bool cursor_in_table_text(const Document& document) {
    const std::size_t first = gLineBuf.find_first_not_of(L' ');
    const bool inText = first != gLineBuf.npos && document.charIndex >= static_cast<int>(first) &&
                        document.charIndex < length_of(gLineBuf) - 1;
    return inText && gLineBuf.find_first_of(L"\u2502\u2551") != gLineBuf.npos;
}

bool is_form_document(const Document* document) {
    return document && document->formMode;
}

// Fields and the field's margins go, the document's own come back later.
void drop_form_fields() {
    gFormFields.clear();
    gMarginsOn = false;
    gLeftMargin = 0;
    gParaMargin = 0;
    gRightMargin = kNoRightMargin;
    gVerticalTyping = false;
}

void take_fields(Document& document, std::vector<FormField> fields) {
    drop_form_fields();
    gFormFields = std::move(fields);
    gCurrentField = 0;
    gFormRevision = document.revision;
    document.formMode = !gFormFields.empty();
    if (document.formMode) {
        gCurrentFieldBox = gFormFields.front();
        gDrawModeFlag = false;
    }
}

// The first line of the table whose lines run through the cursor's line, or nothing when that is no table line.
struct TableTop {
    LineNo lineNo = 0;
    bool hasCorner = false;
};
std::optional<TableTop> table_top_at(Document& document, LineNo lineNo) {
    if (!line_has_box_joint(line_text(document, lineNo)))
        return std::nullopt;
    while (lineNo > 0 && line_has_box_joint(line_text(document, lineNo - 1)))
        --lineNo;
    return TableTop{lineNo, find_box_char(line_text(document, lineNo), BoxPosition::TopLeft) >= 0};
}

// The lines of a table file, which is found as named or in the personal folder's TABLE folder.
std::optional<std::vector<std::wstring>> read_table_file(std::wstring_view name) {
    std::wstring path(name);
    if (!path_exists(path))
        path = join_path(user_path(L"table"), name);
    std::optional<std::vector<std::wstring>> lines = path_exists(path) ? read_text_lines(path) : std::nullopt;
    if (!lines) {
        gErrorKey = L"File/NameError";
        return std::nullopt;
    }
    for (std::wstring& line : *lines)
        line.resize(std::min<std::size_t>(line.size(), kMaxLineUnits));
    return lines;
}

// The file's fields laid over the table whose top line is given.
std::optional<std::vector<FormField>> fields_from_file(std::wstring_view name, LineNo topLineNo) {
    std::optional<std::vector<std::wstring>> lines = read_table_file(name);
    if (!lines)
        return std::nullopt;
    TableFileFields file = scan_table_file(std::move(*lines));
    const LineNo shift = topLineNo - std::max<LineNo>(file.firstCornerLine, 0);
    for (FormField& field : file.fields) {
        field.top_line += shift;
        field.bottom_line += shift;
    }
    return std::move(file.fields);
}

// A table file's lines go in above this line, and its fields over them.
bool insert_table_file(Document& document, std::wstring_view name, LineNo topLineNo) {
    std::optional<std::vector<std::wstring>> lines = read_table_file(name);
    if (!lines)
        return false;
    if (refuse_if_read_only())
        return false;
    TableFileFields file = scan_table_file(std::move(*lines));
    for (LineNo offset = 0; offset < std::ssize(file.lines); ++offset)
        insert_line_at(document, topLineNo + offset, file.lines[offset]);
    shift_marks_for_insertion(document, topLineNo, std::ssize(file.lines));
    for (FormField& field : file.fields) {
        field.top_line += topLineNo;
        field.bottom_line += topLineNo;
    }
    gFieldsFromFile = true;
    take_fields(document, std::move(file.fields));
    gTableEndLine = topLineNo + std::ssize(file.lines);
    cursor_to_line(topLineNo);
    return true;
}

// A line of TABLE.LST: a table file's name and the shape of its table, as five numbers. The name may hold blanks,
// so the numbers are the line's last five words and the name all before them.
std::optional<std::pair<std::wstring_view, TableShape>> read_table_list_line(std::wstring_view line) {
    TableShape shape{};
    std::wstring_view rest = trim_end(line);
    for (std::size_t k = shape.size(); k-- > 0;) {
        const std::size_t blank = rest.find_last_of(L' ');
        const std::optional<std::int64_t> number =
            blank == rest.npos ? std::nullopt : whole_number(rest.substr(blank + 1));
        if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            return std::nullopt;
        shape[k] = static_cast<int>(*number);
        rest = trim_end(rest.substr(0, blank));
    }
    if (rest.empty())
        return std::nullopt;
    return std::pair{rest, shape};
}

// The table file that TABLE.LST names for a table of this shape.
std::optional<std::wstring> listed_table_for(const TableShape& shape) {
    const std::wstring listPath = find_data_file(L"TABLE.LST");
    const auto lines = path_exists(listPath) ? read_text_lines(listPath) : std::nullopt;
    if (!lines)
        return std::nullopt;
    for (const std::wstring& line : *lines)
        if (const auto listed = read_table_list_line(line); listed && listed->second == shape)
            return std::wstring(listed->first);
    return std::nullopt;
}

bool is_box_char_of(wchar_t unit, BoxPosition a, BoxPosition b) {
    const std::optional<BoxGlyph> glyph = classify_box_char(unit);
    return glyph && (glyph->position == a || glyph->position == b);
}

// A line's outer box glyph as a border for the cursor's column: the first non-blank character at or before it
// gives the column right of it, the last character of a line that goes past it the column left of it.
std::optional<int> left_edge_of(std::wstring_view line, int cursorColumn) {
    const std::size_t first = line.find_first_not_of(L' ');
    if (first == line.npos || !is_box_char(line[first]))
        return std::nullopt;
    const int column = column_of_index_padded(line, static_cast<int>(first));
    if (column > cursorColumn)
        return std::nullopt;
    return column + next_grapheme(line.substr(first)).columns;
}
std::optional<int> right_edge_of(std::wstring_view line, int cursorColumn) {
    if (line.empty() || !is_box_char(line.back()))
        return std::nullopt;
    const int column = column_of_index_padded(line, length_of(line) - 1);
    if (cursorColumn >= column)
        return std::nullopt;
    return column - 1;
}

// A cell that no scan of a whole table found: the box lines left, right, above and below the cursor. A side that the
// cursor's line lacks is taken from the table's other lines, below it first.
std::optional<FormField> cell_around_cursor(Document& document) {
    const LineNo cursorLineNo = document.currentLineNo;
    const std::wstring_view line = line_text(document, cursorLineNo);
    const int cursorColumn = document.column;
    std::optional<int> left;
    std::optional<int> right;
    int column = 0;
    for (int index = 0; index < length_of(line);) {
        const Extent extent = next_grapheme(slice(line, index));
        if (column + extent.columns <= cursorColumn &&
            is_box_char_of(line[index], BoxPosition::Vertical, BoxPosition::RightTee))
            left = column + extent.columns;
        if (column > cursorColumn && !right && is_box_char_of(line[index], BoxPosition::Vertical, BoxPosition::LeftTee))
            right = column - 1;
        index += extent.units;
        column += extent.columns;
    }
    const bool leftFromElsewhere = !left;
    if (!left || !right) {
        const auto has_joint = [&](LineNo lineNo) { return line_has_box_joint(line_text(document, lineNo)); };
        LineNo lastLineNo = cursorLineNo;
        while (lastLineNo + 1 < document.totalLines && has_joint(lastLineNo + 1))
            ++lastLineNo;
        LineNo firstLineNo = cursorLineNo;
        while (firstLineNo > 0 && has_joint(firstLineNo - 1))
            --firstLineNo;
        const auto take_side = [&](LineNo lineNo) {
            const std::wstring_view text = line_text(document, lineNo);
            if (!left)
                left = left_edge_of(text, cursorColumn);
            if (!right)
                right = right_edge_of(text, cursorColumn);
            return left && right;
        };
        for (LineNo lineNo = cursorLineNo; lineNo <= lastLineNo && !take_side(lineNo); ++lineNo) {
        }
        for (LineNo lineNo = cursorLineNo - 1; lineNo >= firstLineNo && !take_side(lineNo); --lineNo) {
        }
    }
    if (!left || !right || *left > *right)
        return std::nullopt;
    // The sides are followed up and down along the border that the cursor's line has.
    const auto is_side = [&](LineNo lineNo) {
        const std::wstring_view text = line_text(document, lineNo);
        if (leftFromElsewhere)
            return is_box_char_of(unit_at(text, index_at_column(text, *right + 1)), BoxPosition::Vertical,
                                  BoxPosition::LeftTee);
        return is_box_char_of(unit_at(text, index_at_column(text, *left - kBoxGlyphColumns)), BoxPosition::Vertical,
                              BoxPosition::RightTee);
    };
    FormField cell{.top_line = cursorLineNo, .bottom_line = cursorLineNo, .left_column = *left, .right_column = *right};
    while (cell.top_line > 0 && is_side(cell.top_line - 1))
        --cell.top_line;
    while (cell.bottom_line + 1 < document.totalLines && is_side(cell.bottom_line + 1))
        ++cell.bottom_line;
    return cell;
}

// The user's own mark stays as it was; with none, that is told.
bool enter_single_cell(Document& document) {
    if (!*gCurrentMark)
        gInfoKey = L"Mark/NoMarkSaved";
    const std::optional<FormField> cell = cell_around_cursor(document);
    if (!cell)
        return false;
    take_fields(document, {*cell});
    return true;
}

// Fills the fields from a table at the cursor. True when they came from a table file chosen by the table's shape.
bool load_fields_at_cursor(Document& document, std::optional<std::wstring_view> tableName) {
    gFieldsFromFile = false;
    const std::optional<TableTop> top = table_top_at(document, document.currentLineNo);
    if (tableName && !(top && top->hasCorner)) {
        // On box lines without a top, the table goes in above the highest of them, not among them.
        insert_table_file(document, *tableName, top ? top->lineNo : document.currentLineNo);
        return false;
    }
    if (!top)
        return false;
    if (!top->hasCorner) {
        enter_single_cell(document);
        return false;
    }
    const TableLines table = read_table_lines(document, top->lineNo);
    gTableEndLine = top->lineNo + std::ssize(table.lines) - 1;
    std::optional<std::wstring> fileName = tableName ? std::optional(std::wstring(*tableName)) : std::nullopt;
    if (!fileName) {
        const std::optional<TableShape> shape = table_shape_key(document, top->lineNo, 0);
        // Box lines whose corners do not make a shape are one cell around the cursor.
        if (!shape) {
            enter_single_cell(document);
            return false;
        }
        fileName = listed_table_for(*shape);
    }
    if (fileName) {
        const ScopedValue keepError(gErrorKey, gErrorKey);
        if (std::optional<std::vector<FormField>> fields = fields_from_file(*fileName, top->lineNo)) {
            gFieldsFromFile = true;
            take_fields(document, std::move(*fields));
            return true;
        }
    }
    take_fields(document, scan_table_cells(document, top->lineNo));
    if (!document.formMode)
        enter_single_cell(document);
    return false;
}

// The field that holds the cursor becomes current, and the cursor goes to its top-left unless it is the first; the
// cursor stays where it is when it is to. A table matched to a table file that leaves the cursor in no field, or
// gives none, is taken from its box lines instead.
void choose_field(Document& document, bool matchedFile, bool movesCursor) {
    if (matchedFile && (!document.formMode || find_field_at(document.column, document.currentLineNo) < 0)) {
        const SavedCursor kept = save_cursor();
        force_form();
        if (!movesCursor)
            restore_cursor(kept);
        return;
    }
    if (!document.formMode)
        return;
    const int holding = find_field_at(document.column, document.currentLineNo);
    if (holding < 0 && !gFieldsFromFile) {
        leave_form();
        return;
    }
    // Below a table file just inserted, the cursor goes to its first field.
    if (holding < 0) {
        gCurrentField = -1;
        goto_field(0);
        return;
    }
    if (!movesCursor)
        gCurrentField = holding;
    goto_field(holding);
}

void form_entry(std::optional<std::wstring_view> tableName, bool movesCursor) {
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    const ScopedValue rebuilding(gBoxDrawDepth, gBoxDrawDepth + 1);
    const SavedCursor saved = save_cursor();
    const bool matchedFile = load_fields_at_cursor(document, tableName);
    if (!gFieldsFromFile || !tableName)
        restore_cursor(saved);
    choose_field(document, matchedFile, movesCursor);
}

void cmd_form(const CommandArgs& args) {
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    if (document.formMode) {
        leave_form();
        cursor_to_line(gTableEndLine);
        cursor_to_column(0);
        return;
    }
    if (args.argument_count() >= 1) {
        const std::optional<std::wstring> name = get_command_argument(args, 1);
        if (!name)
            return void(gErrorKey = L"File/NameError");
        form_entry(*name, true);
    } else {
        form_entry(std::nullopt, true);
    }
}

void cmd_force_form() {
    force_form();
}

void cmd_free_form() {
    leave_form();
    gDrawModeFlag = true;
}

void cmd_mark_as_form() {
    const Mark& mark = *gCurrentMark;
    if (mark.type != MarkType::Block || !mark.is_in(gCurrentDocument))
        return void(gErrorKey = L"Mark/RequireBlock");
    Document& document = *gCurrentDocument;
    const FormField field{.top_line = mark.firstLineNo,
                          .bottom_line = mark.lastLineNo,
                          .left_column = mark.firstColumn,
                          .right_column = mark.lastColumn};
    gFieldsFromFile = false;
    take_fields(document, {field});
    gTableEndLine = mark.lastLineNo + 1;
    drop_current_mark();
    goto_field(0);
}

constexpr CommandEntry kFormCommands[] = {
    {L"form", cmd_form},
    {L"force form", cmd_force_form},
    {L"free form", cmd_free_form},
    {L"mark as form", cmd_mark_as_form},
};
const Registration kCommandsRegistered(kFormCommands);

constexpr OptionAction kFormOptions[] = {{L"AUTOFORM", &gAutoForm}};
const Registration kOptionsRegistered(kFormOptions);

constexpr SysVarEntry kFormVariables[] = {
    {L"Field", +[] { return gCurrentField + 1; }},
    {L"FieldNo", +[] { return static_cast<int>(gFormFields.size()); }},
    {L"Input", &gFieldInput},
    {L"AutoForm", &gAutoForm, kSwitchWord},
};
const Registration kVariablesRegistered(kFormVariables);

// The document's fields go, and its form-mode flag with them; false when it was in no form.
bool forget_form(Document* document) {
    if (!is_form_document(document))
        return false;
    drop_form_fields();
    document->formMode = false;
    return true;
}

} // namespace

bool in_form_mode() {
    return gCurrentDocument && gCurrentDocument->formMode && !gCurrentDocument->inCommandLine && !gFieldJobActive;
}

void leave_form() {
    Document* document = gCurrentDocument;
    if (!forget_form(document))
        return;
    // A field mark names a field that is gone with the form; a copy of it outside would write into the table.
    if (gCurrentMark->is_in(document) && gCurrentMark->isField)
        drop_current_mark();
    if (document->marginsOn && !document->marginsCommand.empty()) {
        gMarginsOn = true;
        run_text(MacroText(document->marginsCommand));
    }
}

int find_field_at(int column, LineNo lineNo, FieldKinds kinds) {
    int found = -1;
    LineNo best = 0;
    for (int index = 0; index < std::ssize(gFormFields); ++index) {
        const FormField& field = gFormFields[index];
        if (!field.holds(column, lineNo) || (kinds == FieldKinds::CellsOnly && !field.opened_at_joint))
            continue;
        const LineNo lines = lineNo - field.top_line;
        const LineNo columns = column - field.left_column;
        const LineNo distance = lines * lines + columns * columns;
        if (found < 0 || distance < best) {
            found = index;
            best = distance;
        }
    }
    return found;
}

void goto_field(int index) {
    if (!in_form_mode() || gFormFields.empty())
        return;
    Document& document = *gCurrentDocument;
    const FormField& current = gFormFields[std::clamp(gCurrentField, 0, static_cast<int>(gFormFields.size()) - 1)];
    if (current.height() == 1) {
        const std::wstring_view text = field_part(line_text(document, current.top_line), current);
        gFieldInput = trim_blanks(truncated(text, kMaxInputUnits));
    }
    index = std::clamp(index, 0, static_cast<int>(gFormFields.size()) - 1);
    gCurrentFieldBox = gFormFields[index];
    if (index != gCurrentField) {
        gCurrentField = index;
        cursor_to_line(gCurrentFieldBox.top_line);
        cursor_to_column(gCurrentFieldBox.left_column);
    }
}

void note_form_current() {
    if (gCurrentDocument)
        gFormRevision = gCurrentDocument->revision;
}

bool form_fits_text() {
    Document* document = gCurrentDocument;
    if (!document || !document->formMode || document->revision == gFormRevision)
        return true;
    // A command that knew nothing of the form changed the text: the fields are found again where the cursor is.
    reenter_form();
    return false;
}

void enter_form() {
    leave_form();
    form_entry(std::nullopt, true);
}

void reenter_form() {
    leave_form();
    form_entry(std::nullopt, false);
}

void refind_form_fields() {
    if (forget_form(gCurrentDocument))
        form_entry(std::nullopt, false);
}

namespace {

// A plain cursor move in form mode takes the current field along, so that typing goes where the cursor is. Off the
// fields, as on a border, form mode ends.
void follow_cursor_field(Document& document) {
    const int holding = find_field_at(document.column, document.currentLineNo);
    // Just behind the field's last column the cursor is still in it, ready to type more.
    if (holding < 0 && gCurrentFieldBox.holds(document.column - 1, document.currentLineNo))
        return;
    if (holding < 0)
        return leave_form();
    if (holding == gCurrentField)
        return;
    const SavedCursor kept = save_cursor();
    goto_field(holding);
    restore_cursor(kept);
}

} // namespace

void auto_form() {
    Document* document = gCurrentDocument;
    if (!document || gFieldJobActive)
        return;
    if (document->formMode && !document->inCommandLine && gBoxDrawDepth == 0) {
        const ScopedValue following(gBoxDrawDepth, 1);
        if (form_fits_text())
            follow_cursor_field(*document);
    }
    if (gLineBuf.empty()) {
        gAutoFormInTable = false;
        return;
    }
    if (!gAutoForm || gBoxDrawDepth > 0 || document->inCommandLine ||
        is_box_char(unit_at(gLineBuf, document->charIndex)))
        return;
    if (!cursor_in_table_text(*document)) {
        gAutoFormInTable = false;
        return;
    }
    // Moving freely about a table: every other move comes this way without entering.
    if (gDrawModeFlag && gAutoFormInTable) {
        gAutoFormInTable = false;
        return;
    }
    gAutoFormInTable = true;
    if (document->formMode)
        return;
    const SavedCursor before = save_cursor();
    const int column = document->column;
    // As `form` does, the entry takes the cursor to the top-left of the field it stands in, when that is not the first.
    form_entry(std::nullopt, true);
    if (document->formMode && gCurrentFieldBox.holds(column, before.lineNo))
        return;
    leave_form();
    const ScopedValue rebuilding(gBoxDrawDepth, gBoxDrawDepth + 1);
    restore_cursor(before);
}

void force_form() {
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    const std::optional<TableTop> top = table_top_at(document, document.currentLineNo);
    if (!top)
        return;
    gFieldsFromFile = false;
    take_fields(document, scan_table_cells(document, top->lineNo));
    gTableEndLine = top->lineNo + std::ssize(read_table_lines(document, top->lineNo).lines) - 1;
    if (!document.formMode)
        return;
    // As any move to a field does, this one leaves the text of the field it comes from in Input.
    goto_field(std::max(find_field_at(document.column, document.currentLineNo), 0));
}
