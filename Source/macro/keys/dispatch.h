// Where a key code becomes an action, and where commands that wait for keys get them.
#pragma once

#include "macro/keys/key_table.h"

// The last key read, and the one before it.
extern KeyCode gCurrentKey;
extern KeyCode gPreviousKey;

// The name in the key table; else the character being typed, or "null".
std::wstring key_name_of_code(KeyCode key);

// A key or a menu command is being handled, so a timer or another thread's news must not switch documents now.
extern bool gInExecuteKey;

// Types the key or runs its binding, then shows the outcome and refreshes the screen.
void execute_key(KeyCode key);

// The same for a character from the input method, or any other that has no key code: it is always typed.
void execute_ime_char(wchar_t unit);

// The same for a menu item or a button: one user action, one undo step.
void execute_menu_macro(MacroText text);

enum class KeyWait { No, Yes };

// Stuffed keys first, then a key macro being played, then the keyboard; 0 when there is none. A wait sleeps on the
// message queue, and ends without a key only when the program does.
KeyCode next_input_key(KeyWait wait);

// Puts a key before all that was typed, as when a key loop has to be ended from outside. Stuffed keys are read in
// their order; beyond 32 waiting, more are not kept.
void stuff_key(KeyCode key);

// The key is then the only one stuffed: a key loop that is told to end reads nothing else first.
void replace_stuffed_keys(KeyCode key);
