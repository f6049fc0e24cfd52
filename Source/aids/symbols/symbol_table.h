// The symbol table: a modeless window of one page of the symbol file at a time, 26 lettered rows of ten numbered
// cells. A letter and then a digit, or a click, types that cell's symbol at the cursor; Page Up and Page Down, the
// arrow buttons or a typed page number choose the page.
#pragma once

#include "aids/symbols/symbol_pages.h"

#include <windows.h>

// Null until the first `symbol table`, and after the system closed it.
extern HWND gSymbolWindow;

// What the window draws with now.
SymbolMetrics symbol_metrics();
// What it draws with on a system before Windows 8 or after, for a height of the desktop's font.
SymbolMetrics symbol_metrics_for(bool windows8OrLater, int desktopFontHeight);

// The page shown, counted from 0, and the number of pages.
int shown_symbol_page();
int symbol_page_count();

// The next `symbol table` reads the symbol file again and shows its first page, as the first one after start does.
void reindex_symbol_table();
