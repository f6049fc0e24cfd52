// The side show: a panel of web pages over the second editor pane, with a tab for each page. It holds the Markdown
// preview, the reference page and the writing-assistant page.
#pragma once

#include "StdLib/handles.h"
#include "output/web/page_browser.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One tab. Pages are told apart by their titles.
struct SideShowPage {
    OwnedWindow host; // carries the browser, under the tab strip
    std::wstring title;
    std::unique_ptr<PageBrowser> browser; // declared after the host, so that it goes first
    int tabIndex = 0;                     // the page's place in the strip and in gSideShowPages
};

// In tab order.
extern std::vector<std::unique_ptr<SideShowPage>> gSideShowPages;
// The page on show, or null.
extern SideShowPage* gCurrentSideShowPage;
// The panel's window exists: from start-up until `sideshow.closeall` or the end of the run.
extern bool gSideShowExists;
// %IsSideShowOpen: the panel is shown.
extern bool gSideShowOpen;

// At start-up: the panel, hidden.
void create_side_show_window();
// At the end, or for `sideshow.closeall`: the pages and the panel go, and no page opens again.
void destroy_side_show_window();
// Places the panel over the second pane and shows its tabs, while it is open.
void show_side_show_window();
// Finds the page with that title, or makes it; it becomes the current one. Null while there is no panel.
SideShowPage* open_side_show_tab(std::wstring_view title);
SideShowPage* find_side_show_tab(std::wstring_view title);
// Shows an address or a file in the reference page.
void open_reference_page(std::wstring_view address);
// Hides the panel and gives the editor its whole area back.
void hide_side_show_panel();
// A page's zoom: 100 for each whole hundred of the screen's scaling.
int side_show_zoom_percent();
// Pixels of the tab strip at the current scaling.
int side_show_tab_height();
// Closes a page as its tab's close mark does.
void close_side_show_page(SideShowPage& page);
// Makes a page the one on show, as a click on its tab does.
void switch_side_show_page(SideShowPage& page);

// The panel's window, or null.
HWND side_show_window();
