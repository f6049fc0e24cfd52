// The controls of the tree-view dialog.
#pragma once

#define IDC_TREE_ITEMS 1228
#define IDC_TREE_AUTOCLOSE 1283
