// The work view: a tree panel beside the editor pane with the open documents, the recent files, the common folders,
// the drives and the network, and the items that macros add. Activating an item opens its file, lists its folder or
// runs the macro text stored with it. Branches are filled when first expanded.
#pragma once

#include <windows.h>

#include <string>

// The tree window, null when there is none.
extern HWND gWorkViewTree;
// %WorkView: the panel is on.
extern bool gWorkView;
// Pixels; follows the window's width.
extern int gWorkViewWidth;

// The main window hands every notification of the tree to it.
LRESULT on_work_view_notify(const NMHDR& notice);
