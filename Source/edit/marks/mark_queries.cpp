// What features and macros ask about the current mark.
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "edit/blocks/marked_text.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/system_variable.h"

#include <algorithm>

namespace {

constexpr int kMaxMarkTextUnits = 127;

// Hooks also run while no document is open.
bool cursor_is_in_marked_document() {
    return gCurrentMark->is_in(gCurrentDocument) && !gCurrentDocument->inCommandLine;
}

std::wstring var_MarkType() {
    constexpr const wchar_t* kNames[] = {L"NOMARK", L"LINEMARK", L"BLOCKMARK", L"CHARMARK"};
    return kNames[static_cast<int>(gCurrentMark->type)];
}

std::wstring var_MarkText() {
    return std::wstring(truncated(get_marked_text().value_or(L"NULL"), kMaxMarkTextUnits));
}

template <auto Field>
auto counted_from_one() {
    return gCurrentMark->*Field + 1;
}

constexpr SysVarEntry kMarkVariables[] = {
    {L"Mark", +[] { return static_cast<bool>(*gCurrentMark); }},
    {L"MarkType", var_MarkType},
    {L"MarkText", var_MarkText},
    {L"InMark", cursor_in_mark},
    {L"TopMark", counted_from_one<&Mark::firstLineNo>},
    {L"BottomMark", counted_from_one<&Mark::lastLineNo>},
    {L"LeftMark", counted_from_one<&Mark::firstColumn>},
    {L"RightMark", counted_from_one<&Mark::lastColumn>},
    {L"MarkChar1", counted_from_one<&Mark::firstIndex>},
    {L"MarkChar2", counted_from_one<&Mark::lastIndex>},
};
const Registration kVariablesRegistered(kMarkVariables);

constexpr CommandEntry kMarkEdgeCommands[] = {
    {L"begin mark", +[] { cursor_to_mark_edge(MarkEdge::First); }},
    {L"end mark", +[] { cursor_to_mark_edge(MarkEdge::Last); }},
};
const Registration kCommandsRegistered(kMarkEdgeCommands);

} // namespace

TextPlace cursor_text_place() {
    const Document& document = *gCurrentDocument;
    return {document.currentLineNo, document.charIndex, document.column};
}

PlaceInMark cursor_place_in_mark() {
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(gCurrentDocument) || !mark.covers_line(gCurrentDocument->currentLineNo))
        return PlaceInMark::Outside;
    const bool onFirstLine = gCurrentDocument->currentLineNo == mark.firstLineNo;
    const bool onLastLine = gCurrentDocument->currentLineNo == mark.lastLineNo;
    const int index = gCurrentDocument->charIndex;
    if ((onFirstLine && index < mark.firstIndex) || (onLastLine && index > mark.lastIndex))
        return PlaceInMark::Outside;
    return onFirstLine ? PlaceInMark::FirstLine : onLastLine ? PlaceInMark::LastLine : PlaceInMark::Between;
}

bool cursor_in_mark() {
    const Mark& mark = *gCurrentMark;
    if (!cursor_is_in_marked_document() || !mark.covers_line(gCurrentDocument->currentLineNo))
        return false;
    if (mark.type == MarkType::Character)
        return cursor_place_in_mark() != PlaceInMark::Outside;
    return mark.type == MarkType::Line || mark.covers_column(gCurrentDocument->column);
}

bool block_target_overlaps_mark(BlockTransfer transfer) {
    if (!cursor_is_in_marked_document())
        return false;
    const Mark& mark = *gCurrentMark;
    const LineNo lineNo = gCurrentDocument->currentLineNo;
    const int column = gCurrentDocument->column;
    if (lineNo + mark.line_count() <= mark.firstLineNo || lineNo > mark.lastLineNo)
        return false;
    const bool isLevel = lineNo == mark.firstLineNo;
    if (transfer == BlockTransfer::Copy)
        return column <= mark.lastColumn && !(isLevel && column <= mark.firstColumn);
    if (transfer == BlockTransfer::Overlay)
        return column <= mark.lastColumn && column + mark.column_count() > mark.firstColumn;
    return !isLevel || mark.covers_column(column);
}

void cursor_to_mark_edge(MarkEdge edge) {
    const Mark mark = *gCurrentMark;
    if (!mark)
        return;
    if (mark.document != gCurrentDocument) {
        gLastDocument = gCurrentDocument;
        activate_document(*mark.document);
    }
    leave_command_line();
    cursor_to_line(edge == MarkEdge::First ? mark.firstLineNo : mark.lastLineNo);
    if (mark.type != MarkType::Line && !mark.isField)
        cursor_to_column(std::max(edge == MarkEdge::First ? mark.firstColumn : mark.lastColumn, 0));
    snap_to_char_start();
    run_entry_macro();
}

std::optional<std::wstring> get_marked_text() {
    const Mark& mark = *gCurrentMark;
    if (!mark || mark.line_count() != 1)
        return {};
    const std::wstring_view line = line_text(*mark.document, mark.firstLineNo);
    if (mark.type == MarkType::Line)
        return std::wstring(line);
    const int firstIndex = index_at_column(line, mark.firstColumn);
    const int endIndex = last_index_at_column(line, mark.lastColumn) + 1;
    std::wstring text(slice(line, firstIndex, endIndex));
    if (mark.type == MarkType::Block)
        text.resize(std::max(endIndex - firstIndex, 0), L' ');
    return text;
}

int mark_last_nonblank_column() {
    const std::wstring_view upToMarkEnd = slice(gLineBuf, 0, column_to_index_end(gCurrentMark->lastColumn) + 1);
    return std::max(gCurrentMark->firstColumn,
                    std::min(display_width(trim_end(upToMarkEnd)) - 1, gCurrentMark->lastColumn));
}

std::wstring marked_lines_text() {
    const Mark& mark = *gCurrentMark;
    std::wstring text;
    if (!mark)
        return text;
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        text += marked_piece(mark, lineNo);
        if (lineNo < mark.lastLineNo)
            text += L"\r\n";
    }
    return text;
}
