// Key macros: the keys typed while recording go into a file of macro text, which playback feeds back through
// next_input_key as if typed.
//
// The file is UTF-16LE with a byte order mark, lines end in LF, and it holds a header ("[cursor data]" or "[cursor
// command]", then "[insert mode]" or "[replace mode]"), runs of characters in double quotes, "[asc 34]" for a double
// quote, "[key name]" for any other key, and any other bracketed command, which runs as it is met.
#pragma once

#include "macro/keys/key_table.h"

// %InRecord: keys are being written to a key-macro file.
extern bool gRecording;

enum class Recorded { Run, Refused };

// For each keyboard key read while recording. A key that would start a playback is refused.
Recorded record_key(KeyCode key);

// The key being run has opened the menu bar.
void note_menu_bar_entered();

// A character that has no key code, as one from the input method, joins the quoted run.
void record_character(wchar_t unit);

// The next key of the file being played; kNoKey at the end of a pass or after an error. Commands and characters
// without a key code run as they are met.
KeyCode read_macro_key();
