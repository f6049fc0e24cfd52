// The keys that have been typed but not yet run. While a command is busy or is itself reading keys, they wait here in
// their order, however many they are.
#pragma once

#include "macro/keys/key_table.h"

// The keyboard is not read meanwhile, and nothing is shown after each key.
extern bool gPlaybackActive;

// A command is waiting for a key of its own, so the toolbar's buttons must wait too.
extern bool gCommandReadsKeys;

// kNoKey is not queued.
void queue_key(KeyCode key);
void queue_character(wchar_t unit);

// Runs all that waits, unless a key is being handled or a command is reading keys.
void run_queued_keys();

void discard_queued_keys();

// Makes a key the current one, and the current one the previous.
void note_key_read(KeyCode key);
