// Jumping between a bracket and its partner, and the other small users of the search: `help`, `match` and the probe
// for the paste marker.
#pragma once

void goto_right_bracket();
void goto_left_bracket();

// True when the marker "#xy!" is found from the cursor on, where the cursor then stands. The search state is as it
// was afterwards.
bool probe_text_marker();
