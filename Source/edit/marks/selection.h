// Marks from one key to the next: the selection that Shift and a cursor key make, and what %JustMark reads.
#pragma once

// Before a key's binding or a menu item runs, and after. A selection whose text has changed meanwhile is dropped.
void begin_marking_key();
void end_marking_key();

// Before a character without a key code is typed, as the input method's are: like the keys' own typing, it takes the
// place of the selection, or of a character mark that the last key dragged.
void delete_selection_before_typing();
