// Walking the items of a tree control and reading their texts.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

// At most `maxUnits` of the item's text; "" for no item.
std::wstring tree_item_text(HWND tree, HTREEITEM item, std::size_t maxUnits);

// Depth first from the first top-level item: children before the next sibling. Null after the last.
HTREEITEM next_in_depth_order(HWND tree, HTREEITEM item);
