// What every message loop of the program, the main one or a waiting command's, does with a message.
#pragma once

#include <windows.h>

// A modeless dialog that needs Tab, Enter and Esc registers one of these (StdLib/registration.h).
struct ModelessWindow {
    // In the order in which they are offered a message.
    enum class Rank { MacroDialog, PrintDialog, SymbolTable, WorkView, TreeView, MessagePopup };

    Rank rank;
    HWND (*window)(); // null while it is closed
};

// Offers it to the open modeless windows, else translates and dispatches it.
void route_message(MSG& message);
