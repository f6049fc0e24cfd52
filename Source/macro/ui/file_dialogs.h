// The system's open and save dialogs for macros: `filedlg`, `filesdlg` and `savedlg`. Each remembers in QX.INI the
// folder last used under its title, and the filter last chosen.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

// The system calls behind them, which tests replace.
extern decltype(&GetOpenFileNameW) gGetOpenFileNameCall;
extern decltype(&GetSaveFileNameW) gGetSaveFileNameCall;

// The ^Strings list, which %Count counts: the files that `filesdlg` chose, or the items chosen from a phrase list.
void set_chosen_strings(std::vector<std::wstring> texts);
