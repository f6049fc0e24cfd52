// The current document's command line, and the history that all documents share.
#pragma once

#include <string_view>

// Entering shows the command row if it was hidden.
void enter_command_line();
void leave_command_line();
void toggle_command_line();

// Empties it and puts the cursor there.
void clear_command_line();

void add_command_history(std::wstring_view text);
