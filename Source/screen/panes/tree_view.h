// `treeview`: a hierarchical menu read from a text file, in which the user picks an item. With a macro given, the
// dialog stays open beside the editor and the macro runs for every pick.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct TreeFileItem {
    std::wstring text;
    int level = 0;  // 0 for a root item
    int indent = 0; // leading blanks in the file
};

struct TreeFile {
    std::wstring title; // from a "TITLE=" line; empty when none
    std::vector<TreeFileItem> items;
};

// Each line indented deeper than the item before it is that item's child; one indented less closes levels down to
// the one it matches. Comments, blank lines and a 32nd level are skipped.
TreeFile parse_tree_file(std::vector<std::wstring> lines);

// The open tree dialog and its control, or null.
extern HWND gTreeDialog;
extern HWND gTreeControl;

// Tests act in the modal dialog through it, once it is shown.
extern std::function<void(HWND dialog)> gTreeDialogShown;
