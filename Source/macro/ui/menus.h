// The menu bar and the popup menus, built from menu files whose items carry macro text.
//
// A menu file is read line by line. ";" begins a comment line and ";;" a trailing comment. In a menu-bar file a line
// that begins with a character other than a blank is a title; an indented line is an item "N.label,macro", a
// separator ".", or "label,POPUP", which opens a submenu that the lines indented deeper fill. "#==>" ends an item:
// what follows is its tag (menu bar) or a macro run once the item is added (popup). "[Define Section]" ends the
// menus, and the rest of the file becomes a profile that is loaded.
#pragma once

#include "macro/interpreter/macro_text.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct MenuItemEntry {
    HMENU menu = nullptr; // the menu that holds it; a tagged submenu's own handle
    std::wstring tag;
    MacroText macro;
    std::wstring label; // as shown, with its "&"
    UINT id = 0;        // 0 for a tagged submenu
};

constexpr UINT kFirstMenuBarId = 2000;
constexpr int kMenuBarCapacity = 1024;
constexpr UINT kFirstPopupId = 3024;
constexpr int kPopupCapacity = 512;

// Entry i has the id kFirstMenuBarId + i; ids are not reused until a new bar is built.
extern HMENU gMenuBar;
extern std::vector<MenuItemEntry> gMenuBarItems;
extern HMENU gPopupMenu;
extern std::vector<MenuItemEntry> gPopupItems;

// What `setmenuitem .` acts on: an index into the table of whatever menu's macro is running.
enum class MenuTable { Bar, Popup };
extern MenuTable gCurrentMenuTable;
extern int gCurrentMenuItem;
extern bool gPopupTracking;

extern std::wstring gMenuFile; // %MenuFile: the full path of the main menu file
extern std::wstring gMenuText; // %MenuText: the chosen item's label after its first blank

// Starts a new bar from the file, then adds ADD.MENU (program and personal folders) and MY.MENU to it. Null when the
// file is missing; the empty bar then stays in gMenuBar.
HMENU load_menu_bar(std::wstring_view name);

// Appends a menu-bar file's menus to gMenuBar. False when it cannot be read.
bool read_menu_file(std::wstring_view name);

void free_menu_bar();
void free_popup_menu();

// Drops a trailing ";;" comment with the blanks before it. False for a line to skip: empty, or a ";" comment.
bool clean_menu_line(std::wstring& line);

// The system call that shows a popup menu, which tests replace.
extern decltype(&TrackPopupMenu) gTrackPopupMenuCall;

// The main window's share: a chosen item, and a drop-down menu that is about to open.
bool is_menu_command(int id);
void run_menu_command(int id);
void run_menu_open_tags();
