// The keyboard's side of the main window: its messages become key codes, which run at once or wait for a reader.
#pragma once

#include <windows.h>

// True for the messages of keys and characters, which need no further handling.
bool on_keyboard_message(UINT message, WPARAM wParam, LPARAM lParam);

// Forgets all that the keyboard has told so far.
void reset_keyboard_state();

// Forgets the keys that are down, whose releases go elsewhere while the window is without the focus. A modifier tap
// that is waiting for its second stays.
void forget_held_keys();
