// Column typing: after a block one character wide is marked over several lines, what is typed goes into every one
// of its lines at the same column.
#pragma once

#include "macro/keys/key_table.h"

extern bool gColumnTyping;

// Starts the mode when the key has just marked such a block.
void begin_column_typing_if_marked(KeyCode key);

// True when the key belongs to the mode and has been handled; any other key ends the mode and is handled as usual.
bool column_typing_key(KeyCode key);

// A character from the input method, which always belongs to the mode.
void column_typing_char(wchar_t unit);
