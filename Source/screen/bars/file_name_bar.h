// The file-name bar: a tab for each open document, in ring order, with buttons at its right end to scroll the tabs,
// to go up from a folder listing and to close the current document.
#pragma once

#include <windows.h>

#include <vector>

// Null in a batch run and in a conversion run.
extern HWND gFileNameBar;

// FILENAMEBAR, the clean screen and its own close button hide it.
bool file_name_bar_shown();

void create_file_name_bar(HWND mainWindow);

// Takes its strip off the top of the area, and returns the rest.
RECT place_file_name_bar(RECT area);

// After a key: paints it again when a tab would look otherwise.
void invalidate_file_name_bar();

// Where the tabs go, from the widths of their names. Pure, so that a table of cases can show it.
struct TabLayout {
    struct Tab {
        int left = 0;
        int width = 0; // 0 for a tab that is scrolled away or does not fit
    };
    std::vector<Tab> tabs;
    bool overflow = false; // the scroll buttons are shown
    bool currentFits = true;
};

struct TabPieces {
    int leftEdge = 16;
    int middle = 20; // repeated
    int rightEdge = 16;
};

// `reserved` is kept free at the right end, and `scrollRoom` besides while the scroll buttons are shown.
TabLayout lay_out_tabs(const std::vector<int>& nameWidths, int firstShown, int current, int barWidth, int reserved,
                       int scrollRoom, const TabPieces& pieces = {});

// The first shown tab that brings the current one into view, the least change from firstShown.
int first_tab_showing(const std::vector<int>& nameWidths, int firstShown, int current, int barWidth, int reserved,
                      int scrollRoom, const TabPieces& pieces = {});
