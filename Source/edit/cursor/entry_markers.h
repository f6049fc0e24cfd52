// Entry markers: short texts, such as the blanks of a form letter, defined with `set entry`. When the cursor lands
// on one, it goes to the marker's start and the marker's macro runs; `next entry` goes to the next one.
#pragma once

#include <string_view>

// %IsSetEntry.
extern bool gEntryMarkersOn;

// The cursor stands on a marker.
extern bool gInEntryMarker;

// Where the marker under the cursor starts in the cursor's line, or -1.
int entry_marker_at_cursor();

// After the cursor has moved.
void run_entry_macro();

// False when no marker follows the cursor, which then stays.
bool goto_next_entry();
