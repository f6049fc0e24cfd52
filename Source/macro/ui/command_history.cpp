// The last commands that were run from the command line: stepping through them, and choosing one from a menu.
#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/document.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/ui/command_line.h"
#include "macro/ui/menus.h"
#include "screen/services.h"

#include <algorithm>

CommandHistory gCommandHistory;
decltype(&TrackPopupMenuEx) gTrackHistoryMenuCall = TrackPopupMenuEx;

namespace {

constexpr int kHistoryCapacity = 20;
constexpr int kFirstItemId = 3024;
constexpr int kMenuDropPixels = 40;

int entry_count() {
    return static_cast<int>(gCommandHistory.entries.size());
}

// The cursor goes behind a text that fits in the row.
void put_on_command_line(std::wstring_view text) {
    Document& document = *gCurrentDocument;
    document.commandLine = truncated(text, kCommandLineUnits);
    const int columns = display_width(document.commandLine);
    const bool fits = columns < gScreenCols;
    document.cmdIndex = fits ? length_of(document.commandLine) : 0;
    document.cmdColumn = fits ? columns : 0;
    document.cmdFirstShownColumn = 0;
    enter_command_line();
}

void recall_command_history(int position) {
    gCommandHistory.position = position;
    put_on_command_line(gCommandHistory.entries[position]);
}

void cmd_next_command() {
    const int next = gCommandHistory.position + 1;
    if (next < entry_count())
        recall_command_history(next);
    else if (next == entry_count())
        clear_command_line();
}

OwnedMenu make_history_menu() {
    OwnedMenu menu(CreatePopupMenu());
    for (int index = 0; index < entry_count(); ++index) {
        const std::wstring entry = replace_all(gCommandHistory.entries[index], L"&", L"&&");
        AppendMenuW(menu.get(), MF_STRING, kFirstItemId + index, formatted(L"&%c) %s", L'A' + index, entry).c_str());
    }
    return menu;
}

// The result is the pointer's place on the screen.
POINT move_pointer_to(int column, int row) {
    POINT point{column * gCellWidth / 2 + gCellWidth / 4, row * (gCellHeight + gLineGap) + gCellHeight / 2};
    ClientToScreen(gEditWindow, &point);
    SetCursorPos(point.x, point.y);
    return point;
}

// The menu stands on the command line, with the pointer on its newest entries. Negative when none was chosen.
int choose_history_entry() {
    constexpr int kMenuColumn = 3;
    const OwnedMenu menu = make_history_menu();
    const POINT point = move_pointer_to(kMenuColumn, gTextRows - 1);
    const int id = gTrackHistoryMenuCall(menu.get(), TPM_CENTERALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                         point.x, point.y + kMenuDropPixels, gMainWindow, nullptr);
    move_pointer_to(0, gTextRows + 1);
    return id - kFirstItemId;
}

void cmd_command_history() {
    const int index = entry_count() > 0 ? choose_history_entry() : -1;
    if (index < 0 || index >= entry_count())
        return;
    const std::wstring entry = gCommandHistory.entries[index];
    gMenuText = entry;
    if (entry.starts_with(L'['))
        run_text(MacroText(entry));
    else if (call_command(L"cc") && gCurrentDocument)
        put_on_command_line(entry);
}

constexpr CommandEntry kHistoryCommands[] = {
    {L"previous command", recall_previous_command},
    {L"next command", cmd_next_command},
    {L"command history", cmd_command_history},
};
const Registration kCommandsRegistered(kHistoryCommands);

} // namespace

void add_command_history(std::wstring_view text) {
    std::deque<std::wstring>& entries = gCommandHistory.entries;
    if (entries.empty() || entries.back() != text)
        entries.emplace_back(text);
    if (entry_count() > kHistoryCapacity)
        entries.pop_front();
    reset_history_position();
}

void recall_previous_command() {
    if (entry_count() > 0)
        recall_command_history(std::max(gCommandHistory.position - 1, 0));
}

void reset_history_position() {
    gCommandHistory.position = entry_count();
}
