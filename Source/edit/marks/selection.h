// Marks from one key to the next: the selection that Shift and a cursor key make, and what %JustMark reads.
#pragma once

// Before a key's binding or a menu item runs, and after. A selection whose text has changed meanwhile is dropped.
void begin_marking_key();
void end_marking_key();

// Before a character without a key code is typed, as the input method's are: like the keys' own typing, it takes the
// place of the selection, or of a character mark that the last key dragged.
void delete_selection_before_typing();

// Whether there is a selection, or a character mark that the last key dragged, for typing to take the place of.
bool typing_replaces_mark();

// Called when the text that typing replaces has been deleted. The next character typed at the cursor, before anything
// else changes, goes in beside the text in either typing mode: it takes the selection's place, and overwrites nothing.
void note_mark_replaced_by_typing();

// Whether the character about to be typed takes the place of a deleted selection. It answers yes once.
bool types_in_place_of_mark();
