// The current document's command line, and the history that all documents share.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>

// Entering shows the command row if it was hidden.
void enter_command_line();
void leave_command_line();
void toggle_command_line();

// Empties it and puts the cursor there.
void clear_command_line();

// For the newest entry. One that repeats the entry before it is not kept.
void add_command_history(std::wstring_view text);

struct CommandHistory {
    std::deque<std::wstring> entries; // the oldest first
    int position = 0;                 // of the entry last recalled; the count of entries while there is none
};

extern CommandHistory gCommandHistory;

// Steps back in the history, as far as it goes, and puts that entry on the command line.
void recall_previous_command();
void reset_history_position();

// The system call behind the menu of `command history`, which tests replace.
extern decltype(&TrackPopupMenuEx) gTrackHistoryMenuCall;
