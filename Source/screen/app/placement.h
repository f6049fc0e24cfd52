// The window's place and the size of its text, as QX.INI keeps them from one run to the next.
#pragma once

#include <windows.h>

struct WindowPlace {
    RECT rectangle{};
    bool maximised = false;
};

WindowPlace stored_window_place();

// False before the first run ends, and after one that ended maximised.
bool has_stored_window_place();

// Sets the grid, and the sizes of cells and fonts.
void load_cell_sizes();

void save_window_placement();
