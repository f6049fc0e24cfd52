#include "edit/cursor/caret.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "edit/drawing/box_chars.h"
#include "macro/services.h"
#include "screen/app/main_window.h"
#include "screen/bars/status_bar.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"

#include <algorithm>

bool gCaretOff = false;
std::optional<int> gShortCaretHeight;
std::optional<POINT> gPopupMousePoint;

namespace {

// CURSORTOGGLE: the tall caret stands for replacing and the short one for inserting.
bool gCaretShapesSwapped = false;

CaretShape tall_caret() {
    return {1, gCellHeight - 1};
}

CaretShape short_caret() {
    if (!gShortCaretHeight)
        return {2 * gCellHeight / 3, gCellHeight - 1};
    const int bottom = gCellHeight - 2;
    return {bottom + 1 - std::clamp(*gShortCaretHeight, 1, std::max(bottom, 1)), bottom};
}

MessageKey cursor_mode_key() {
    if (gCurrentDocument && is_read_only(*gCurrentDocument))
        return L"Cursor/CursorReadOnly";
    if (gCaretOff)
        return {};
    if (gInDrawGrid)
        return gBorderType == kErasingSet ? L"Draw/ModeGridClear" : L"Draw/ModeGrid";
    if (gTypingMode == TypingMode::Insert)
        return gVerticalTyping ? L"Cursor/CursorInsertV" : L"Cursor/CursorInsert";
    return gVerticalTyping ? L"Cursor/CursorReplaceV" : L"Cursor/CursorReplace";
}

bool long_position_fits(LineNo lineNumber, int charNumber) {
    constexpr LineNo kLastShortLineNumber = 999;
    constexpr LineNo kLastFittingLineNumber = 9998;
    constexpr int kLastShortCharNumber = 99;
    return lineNumber <= (charNumber <= kLastShortCharNumber ? kLastFittingLineNumber : kLastShortLineNumber);
}

void cmd_insert_mode() {
    set_caret_mode(TypingMode::Insert);
}

void cmd_replace_mode() {
    set_caret_mode(TypingMode::Replace);
}

void cmd_insert_toggle() {
    set_caret_mode(gTypingMode == TypingMode::Replace ? TypingMode::Insert : TypingMode::Replace);
}

void cmd_cursor_on() {
    gCaretOff = false;
}

void cmd_cursor_off() {
    gCaretOff = true;
}

void set_cursor_height(const OptionValue& value) {
    gShortCaretHeight = to_int(value.text);
}

constexpr CommandEntry kCaretCommands[] = {
    {L"insert toggle", cmd_insert_toggle}, {L"insert mode", cmd_insert_mode}, {L"replace mode", cmd_replace_mode},
    {L"cursor on", cmd_cursor_on},         {L"cursor off", cmd_cursor_off},
};
const Registration kCommandsRegistered(kCaretCommands);

constexpr OptionAction kCaretOptions[] = {
    {L"CURSORTOGGLE", &gCaretShapesSwapped},
    {L"CURSORHEIGHT", set_cursor_height},
};
const Registration kOptionsRegistered(kCaretOptions);

} // namespace

void set_caret_mode(TypingMode mode) {
    gTypingMode = mode;
    gCaretOff = false;
}

std::optional<CaretShape> caret_shape() {
    if (gCaretOff)
        return std::nullopt;
    return (gTypingMode == TypingMode::Insert) != gCaretShapesSwapped ? tall_caret() : short_caret();
}

void show_cursor_mode() {
    set_status_part(StatusPart::TypingMode, cursor_mode_text());
}

void show_cursor_position() {
    set_status_part(StatusPart::Position, cursor_position_text());
}

std::wstring cursor_mode_text() {
    const MessageKey key = cursor_mode_key();
    return key.empty() ? std::wstring() : get_message_text(key);
}

std::wstring cursor_position_text() {
    if (!gCurrentDocument)
        return {};
    const LineNo lineNumber = gCurrentDocument->currentLineNo + 1;
    const int charNumber = gCurrentDocument->charIndex + 1;
    return formatted(long_position_fits(lineNumber, charNumber) ? L"Ln %I64d  Col %d  Ch %d" : L"%I64d / %d / %d",
                     lineNumber, gCurrentDocument->column + 1, charNumber);
}

POINT caret_screen_point() {
    if (gPopupMousePoint)
        return *gPopupMousePoint;
    constexpr int kRowsAboveCommandLine = 3;
    Document& document = *gCurrentDocument;
    const int rowPitch = gCellHeight + gLineGap;
    // Where the pane shows the cursor, also when the grid has shrunk under it.
    const int row = view_of(document).cursorRow.value_or(0);
    POINT point{(document.column - document.firstShownColumn) * gCellWidth / 2, rowPitch * (row + 1)};
    if (document.inCommandLine)
        point = {(document.cmdColumn - document.cmdFirstShownColumn) * gCellWidth / 2,
                 rowPitch * (gTextRows - kRowsAboveCommandLine) + gCellHeight / 2};
    ClientToScreen(gEditWindow, &point);
    return point;
}
