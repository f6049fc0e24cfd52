#include "screen/panes/tree_items.h"

std::wstring tree_item_text(HWND tree, HTREEITEM item, std::size_t maxUnits) {
    std::wstring text(maxUnits + 1, L'\0');
    TVITEMW record{.mask = TVIF_TEXT, .hItem = item, .pszText = text.data(), .cchTextMax = int(text.size())};
    if (!item || !TreeView_GetItem(tree, &record))
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

HTREEITEM next_in_depth_order(HWND tree, HTREEITEM item) {
    if (const HTREEITEM child = TreeView_GetChild(tree, item))
        return child;
    for (; item; item = TreeView_GetParent(tree, item))
        if (const HTREEITEM sibling = TreeView_GetNextSibling(tree, item))
            return sibling;
    return nullptr;
}
