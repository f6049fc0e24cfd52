// The print dialog: the named print settings, the printer, the pages and the copies, and the commands that print,
// preview and set up through it.
#pragma once

#include <windows.h>

// Made on first use and kept, hidden while it is not wanted. Null until then, and after its close box.
extern HWND gPrintDialog;

// `printersetup` shows the setup dialog over the print dialog, which stays hidden.
extern bool gPrinterSetupOnly;
