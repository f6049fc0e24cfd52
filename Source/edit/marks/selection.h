// Marks from one key to the next: the selection that Shift and a cursor key make, and what %JustMark reads.
#pragma once

// Before a key's binding or a menu item runs, and after. A selection whose text has changed meanwhile is dropped.
void begin_marking_key();
void end_marking_key();
