// The system's open and save dialogs for macros: `filedlg`, `filesdlg` and `savedlg`. Each remembers in QX.INI the
// folder last used under its title, and the filter last chosen.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

// ^Strings: the files that the last filesdlg chose, or the items chosen from a phrase list.
extern std::vector<std::wstring> gChosenFiles;

// The system calls behind them, which tests replace.
extern decltype(&GetOpenFileNameW) gGetOpenFileNameCall;
extern decltype(&GetSaveFileNameW) gGetSaveFileNameCall;

// Sets ^Strings, and %Count to how many it holds.
void set_chosen_strings(std::vector<std::wstring> texts);
