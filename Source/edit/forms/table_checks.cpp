// `CheckBrokenTable`, `fixbrokenform`, and `clear char` and `clear grid`, which blank the text or the lines of a
// table.
#include "edit/forms/table_checks.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "edit/forms/table_layout.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"
#include "screen/paint/refresh.h"

#include <algorithm>

bool gToldHowToFindBrokenLines = false;

namespace {

constexpr wchar_t kTopLeft = L'┌';
constexpr wchar_t kTopRight = L'┐';
constexpr wchar_t kBottomRight = L'┘';
constexpr wchar_t kVertical = L'│';

int column_of(std::wstring_view line, std::size_t index) {
    return column_of_index(line, static_cast<int>(index)).columns;
}

// Whether one of the glyphs begins at that display column: a table's right border there. What follows it, a note or
// another table beside it, is no part of this table.
bool glyph_starts_at(std::wstring_view line, int column, std::wstring_view glyphs) {
    const int index = index_at_column(line, column);
    return index < length_of(line) && column_of(line, static_cast<std::size_t>(index)) == column &&
           contains(glyphs, line[static_cast<std::size_t>(index)]);
}

// Each line of a cell must be free of lines and end at a border.
bool cell_is_whole(std::wstring_view line, const FormField& cell) {
    const int first = index_at_column(line, cell.left_column);
    const int end = last_index_at_column(line, cell.right_column) + 1;
    if (contains(slice(line, first, end), kVertical))
        return false;
    return end >= length_of(line) || contains(std::wstring_view(L"│├┤"), line[end]);
}

// The right border of the table whose top-left corner stands at this index of its top line runs straight down to
// its bottom-right corner.
std::optional<LineNo> crooked_right_border(Document& document, LineNo topLineNo, std::size_t cornerIndex) {
    const std::wstring_view top = line_text(document, topLineNo);
    const std::size_t corner = top.find(kTopRight, cornerIndex);
    if (corner == std::wstring_view::npos)
        return topLineNo;
    const int rightColumn = column_of(top, corner);
    for (LineNo lineNo = topLineNo + 1;; ++lineNo) {
        if (lineNo > last_line_no(document))
            return last_line_no(document);
        const std::wstring_view line = line_text(document, lineNo);
        if (glyph_starts_at(line, rightColumn, L"┘"))
            return std::nullopt;
        if (!glyph_starts_at(line, rightColumn, L"│┤"))
            return lineNo;
    }
}

std::optional<LineNo> broken_line_of_table(Document& document, LineNo topLineNo) {
    const std::wstring top(line_text(document, topLineNo));
    for (std::size_t corner = top.find(kTopLeft); corner != std::wstring::npos; corner = top.find(kTopLeft, corner + 1))
        if (const std::optional<LineNo> broken = crooked_right_border(document, topLineNo, corner))
            return broken;
    for (const FormField& cell : scan_table_cells(document, topLineNo))
        for (LineNo cellLineNo = cell.top_line; cellLineNo <= cell.bottom_line; ++cellLineNo)
            if (!cell_is_whole(line_text(document, cellLineNo), cell))
                return cellLineNo;
    return std::nullopt;
}

// Lines that touch without a joint, in any table.
std::optional<LineNo> line_with_loose_joint(Document& document) {
    for (const std::wstring_view pair : {L"─│", L"│─", L"┤─", L"─├"})
        for (LineNo lineNo = 0; lineNo <= last_line_no(document); ++lineNo)
            if (contains(line_text(document, lineNo), pair))
                return lineNo;
    return std::nullopt;
}

void cmd_CheckBrokenTable() {
    gResult = 0;
    const ScopedValue commandLine(gCurrentDocument->inCommandLine, false);
    if (const std::optional<LineNo> broken = find_broken_table_line(*gCurrentDocument)) {
        gResult = static_cast<int>(*broken + 1);
        cursor_to_line(*broken);
    }
}

// Read at the first `fixbrokenform` that finds the file.
std::optional<std::vector<ReplacePair>> gReplacePairs;

bool load_replace_pairs() {
    if (gReplacePairs)
        return true;
    const auto lines = read_text_lines(join_path(gProgramDir, L"replace.dat"));
    if (!lines) {
        gErrorKey = L"FormToHtml/NoReplaceData";
        return false;
    }
    gReplacePairs = parse_replace_pairs(*lines);
    return true;
}

// The display columns of a table, from its left border to just after its right border, which stands at the first
// top-right corner after its top-left one.
struct TableColumns {
    int left = 0;
    int rightEnd = 0;
    bool holds(int column) const { return column >= left && column < rightEnd; }
};

// The tables that begin on a line, left to right.
std::vector<TableColumns> tables_begun(std::wstring_view line) {
    std::vector<TableColumns> tables;
    for (std::size_t left = line.find(kTopLeft); left != std::wstring_view::npos;
         left = line.find(kTopLeft, left + 1)) {
        const std::size_t right = line.find(kTopRight, left);
        if (right == std::wstring_view::npos)
            break;
        tables.push_back({column_of(line, left), column_of(line, right) + kBoxGlyphColumns});
    }
    return tables;
}

struct FixableTable {
    LineNo topLineNo = 0;
    TableColumns columns;
};

// The table that the cursor is in: the nearest one above it, on the lines of tables that run up from the cursor's,
// whose top line spans the cursor's column. Left of or between the tables, the first that begins on the top line.
std::optional<FixableTable> fixable_table(Document& document) {
    LineNo lineNo = document.currentLineNo;
    const int column = document.column;
    if (line_has_box_joint(line_text(document, lineNo))) {
        for (LineNo above = lineNo;; --above) {
            for (const TableColumns& table : tables_begun(line_text(document, above)))
                if (table.holds(column))
                    return FixableTable{above, table};
            if (above == 0 || !line_has_box_joint(line_text(document, above - 1)))
                break;
            lineNo = above - 1;
        }
    }
    const std::vector<TableColumns> tables = tables_begun(line_text(document, lineNo));
    if (tables.empty())
        return std::nullopt;
    return FixableTable{lineNo, tables.front()};
}

// A row of the table ends in a vertical line or a right tee just before that display column; what stands right of it
// is beside the table.
bool ends_at(std::wstring_view line, int rightEnd) {
    return glyph_starts_at(line, rightEnd - kBoxGlyphColumns, L"│┤");
}

std::wstring_view within(std::wstring_view line, TableColumns columns) {
    const int first = std::min(index_at_column(line, columns.left), length_of(line));
    return slice(line, first, std::max(first, std::min(index_at_column(line, columns.rightEnd), length_of(line))));
}

// The line with the repair pairs used on the table's columns only: a note or a table beside it stays as it stands.
std::optional<std::wstring> mended_within(std::wstring_view line, TableColumns columns) {
    const int first = std::min(index_at_column(line, columns.left), length_of(line));
    const int end = std::min(index_at_column(line, columns.rightEnd), length_of(line));
    const std::optional<std::wstring> mended = apply_replace_pairs(slice(line, first, end), *gReplacePairs);
    if (!mended)
        return std::nullopt;
    return concat(slice(line, 0, first), *mended, slice(line, end));
}

// Whether to go on after a line that could not be mended.
bool go_on_after_broken_line(LineNo lineNo) {
    gError = 1;
    refresh_screen();
    const std::wstring question = format_message(L"FormToHtml/BrokenTable", static_cast<int>(lineNo + 1));
    if (message_box(question, MB_YESNO | MB_ICONQUESTION, get_message_text(L"FormToHtml/TableCheckTitle")) == IDYES)
        return true;
    if (!std::exchange(gToldHowToFindBrokenLines, true) && path_exists(join_path(gProgramDir, L"QX.MENU")))
        message_box(get_message_text(L"FormToHtml/UserBreak"));
    gInfoKey = L"Process/UserBreak";
    return false;
}

void cmd_fixbrokenform() {
    if (!load_replace_pairs())
        return;
    gError = 0;
    Document& document = *gCurrentDocument;
    const ScopedValue commandLine(document.inCommandLine, false);
    const std::optional<FixableTable> table = fixable_table(document);
    if (!table)
        return;
    const TableColumns columns = table->columns;
    const SavedCursor cursor = save_cursor();
    const int rightEnd = columns.rightEnd;
    for (LineNo lineNo = table->topLineNo + 1; lineNo <= last_line_no(document); ++lineNo) {
        const std::wstring line(line_text(document, lineNo));
        if (contains(within(line, columns), kBottomRight))
            break;
        if (ends_at(line, rightEnd))
            continue;
        const std::optional<std::wstring> mended = mended_within(line, columns);
        if (mended)
            replace_line_at(document, lineNo, *mended);
        if (!ends_at(mended.value_or(line), rightEnd) && !go_on_after_broken_line(lineNo)) {
            gError = 1;
            break;
        }
    }
    restore_cursor(cursor);
    if (gInfoKey != L"Process/UserBreak")
        gError = 0;
}

// What `clear char` and `clear grid` blank: the mark in this document, or else the whole document.
struct ClearRange {
    LineNo firstLineNo = 0;
    LineNo lastLineNo = 0;
    int firstColumn = 0;
    int lastColumn = kMaxLineUnits;
};

ClearRange clear_range(Document& document) {
    if (gCurrentMark->is_in(&document)) {
        const Mark& mark = *gCurrentMark;
        if (mark.type == MarkType::Block)
            return {mark.firstLineNo, mark.lastLineNo, mark.firstColumn, mark.lastColumn};
        return {mark.firstLineNo, mark.lastLineNo};
    }
    if (in_form_mode() && !gFormFields.empty()) {
        const LineNo first = std::ranges::min(gFormFields, {}, &FormField::top_line).top_line - 1;
        const LineNo last = std::ranges::max(gFormFields, {}, &FormField::bottom_line).bottom_line + 1;
        return {std::max<LineNo>(first, 0), std::min(last, last_line_no(document))};
    }
    return {0, last_line_no(document)};
}

enum class Blanked { Text, Lines };

// In a form, the table's own places: its cells and their borders. What stands beside it is neither text nor lines.
std::vector<FormField> form_table_cells(Document& document) {
    if (!in_form_mode() || gFormFields.empty())
        return {};
    const LineNo firstLineNo = std::ranges::min(gFormFields, {}, &FormField::top_line).top_line;
    const std::optional<LineNo> top = table_top(document, firstLineNo);
    return top ? scan_table_cells(document, *top) : std::vector<FormField>{};
}

bool in_table(std::span<const FormField> cells, int column, LineNo lineNo) {
    return std::ranges::any_of(cells, [&](const FormField& cell) {
        return lineNo >= cell.top_line - 1 && lineNo <= cell.bottom_line + 1 &&
               column >= cell.left_column - kBoxGlyphColumns && column <= cell.right_column + kBoxGlyphColumns;
    });
}

std::wstring blanked_line(std::wstring_view line, LineNo lineNo, const ClearRange& range, Blanked blanked,
                          std::span<const FormField> tableCells) {
    std::wstring result;
    int column = 0;
    for (int index = 0; index < length_of(line);) {
        const Extent grapheme = next_grapheme(slice(line, index));
        const int units = std::max(grapheme.units, 1);
        const bool inRange = column >= range.firstColumn && column <= range.lastColumn;
        // In a form, what lies in no field belongs to the table when it stands on the table: a border or a label.
        bool blank = false;
        if (!in_form_mode())
            blank = is_box_char(line[index]) == (blanked == Blanked::Lines);
        else if (find_field_at(column, lineNo) >= 0)
            blank = blanked == Blanked::Text;
        else
            blank = blanked == Blanked::Lines && (is_box_char(line[index]) || in_table(tableCells, column, lineNo));
        if (inRange && blank)
            result.append(static_cast<std::size_t>(grapheme.columns), L' ');
        else
            result += slice(line, index, index + units);
        column += grapheme.columns;
        index += units;
    }
    return result;
}

void clear_in_range(Blanked blanked) {
    Document& document = *gCurrentDocument;
    const ScopedValue drawing(gBoxDrawDepth, gBoxDrawDepth + 1);
    const ScopedValue freeForm(gDrawModeFlag, true);
    gDragAnchor.reset();
    const ClearRange range = clear_range(document);
    const std::vector<FormField> tableCells = form_table_cells(document);
    for (LineNo lineNo = range.firstLineNo; lineNo <= range.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        const std::wstring cleared = blanked_line(line, lineNo, range, blanked, tableCells);
        if (cleared != line)
            replace_line_at(document, lineNo, cleared);
    }
}

void cmd_clear_char() {
    clear_in_range(Blanked::Text);
}

void cmd_clear_grid() {
    clear_in_range(Blanked::Lines);
}

constexpr CommandEntry kTableCheckCommands[] = {
    {L"CheckBrokenTable", cmd_CheckBrokenTable},
    {L"fixbrokenform", cmd_fixbrokenform, kChangesDocument},
    {L"clear char", cmd_clear_char, kChangesDocument},
    {L"clear grid", cmd_clear_grid, kChangesDocument},
};
const Registration kCommandsRegistered(kTableCheckCommands);

} // namespace

std::optional<LineNo> find_broken_table_line(Document& document) {
    for (LineNo lineNo = 0; lineNo <= last_line_no(document); ++lineNo) {
        if (!contains(line_text(document, lineNo), kTopLeft))
            continue;
        if (const std::optional<LineNo> broken = broken_line_of_table(document, lineNo))
            return broken;
    }
    return line_with_loose_joint(document);
}

std::vector<ReplacePair> parse_replace_pairs(std::span<const std::wstring> lines) {
    std::vector<ReplacePair> pairs;
    for (const std::wstring& line : lines) {
        const std::size_t comma = line.find(L',');
        if (line.empty() || line.starts_with(L';') || comma == std::wstring::npos)
            continue;
        const auto field = [](std::wstring_view text) { return replace_all(trim_blanks(text), L"x", L" "); };
        ReplacePair pair{field(slice(line, 0, static_cast<int>(comma))),
                         field(slice(line, static_cast<int>(comma) + 1))};
        if (pair.from.empty() || length_of(pair.from) > kMaxReplaceFrom || length_of(pair.to) > kMaxReplaceTo)
            continue;
        pairs.push_back(std::move(pair));
        if (pairs.size() == kMaxReplacePairs)
            break;
    }
    return pairs;
}

std::optional<std::wstring> apply_replace_pairs(std::wstring_view line, std::span<const ReplacePair> pairs) {
    std::wstring result;
    bool replaced = false;
    for (std::size_t index = 0; index < line.size();) {
        const auto pair =
            std::ranges::find_if(pairs, [&](const ReplacePair& p) { return line.substr(index).starts_with(p.from); });
        if (pair == pairs.end()) {
            result += line[index++];
            continue;
        }
        result += pair->to;
        index += pair->from.size();
        replaced = true;
    }
    if (!replaced)
        return std::nullopt;
    return result;
}
