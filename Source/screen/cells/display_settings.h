// The size of the text grid and of its cells, as `set display`, `font.larger` and `font.smaller` change them.
#pragma once

struct VideoMode {
    int columns = 0;
    int rows = 0;
    int cellWidth = 0; // of a double-width cell
    int cellHeight = 0;
    int lineGap = 0; // cells of 24 pixels and more get an eighth of their height instead
};

// What `set display` and the window's own buttons last made of the main window.
enum class WindowState { Normal, Maximised, Small };
extern WindowState gWindowState;

// The window keeps its size, and the grid lasts until the window is next laid out. False when the mode is too large.
[[nodiscard]] bool set_vmode(const VideoMode& mode);
