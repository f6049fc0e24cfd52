// Getting a text in front of the user: the status bar, and boxes that wait for an answer.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// In the first part of the status bar, for ten seconds.
void show_status_text(std::wstring_view text);

// What that part shows in place of its usual items; empty when nothing.
const std::wstring& status_text();
void clear_status_text();

// Shows and clears the pending key, and brings the screen up to date.
void show_pending_message();

// The caption of the program's boxes.
extern std::wstring gDialogTitle;

// Every box goes through here, and is topmost. `style` and the answer are MessageBoxW's.
int message_box(std::wstring_view text, UINT style = MB_OK, std::wstring_view caption = gDialogTitle);

// The system call behind it, which tests replace.
extern decltype(&MessageBoxW) gMessageBoxCall;

// The system's text for GetLastError.
void show_system_error();

// A key that arrives now comes through poll_user_break, in the middle of a running command.
extern bool gPollingForBreak;

// Lets a waiting window message through, at most every few milliseconds, so that it is cheap in a tight loop.
// True when the user has asked to break; "Process/UserBreak" is then pending.
bool poll_user_break();
