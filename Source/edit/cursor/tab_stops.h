// The columns at which Tab and Shift+Tab stop.
#pragma once

#include <vector>

constexpr int kMaxTabStops = 20;

// The TABS option. While it is off, and past the last stop of a list, every eighth column is a stop.
struct TabStops {
    bool on = false;
    std::vector<int> columns = {};
    int step = 0; // when above 0, the stops repeat at this distance from the first of the columns on
};

extern TabStops gTabStops;

// From the cursor. The previous one is negative from column 0 when no stops are set.
int next_tab_column();
int previous_tab_column();

void cursor_to_next_tab();
