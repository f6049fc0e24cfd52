// What every message loop of the program, the main one or a waiting command's, does with a message.
#pragma once

#include <windows.h>

#include <functional>

// A modeless dialog that needs Tab, Enter and Esc registers one of these (StdLib/registration.h).
struct ModelessWindow {
    // In the order in which they are offered a message.
    enum class Rank { MacroDialog, PrintDialog, SymbolTable, WorkView, TreeView, MessagePopup };

    Rank rank;
    HWND (*window)(); // null while it is closed
};

// Offers it to the open modeless windows, else translates and dispatches it.
void route_message(MSG& message);

// The main loop. Returns the program's exit code.
int run_message_loop();

// For what arrives from outside and would change or switch documents. Messages are also handled in the middle of a
// command, while it waits or asks a question; this work waits until the main loop has control again.
void when_idle(std::function<void()> work);

// For the main loop. Once the program is ending, the work is dropped instead.
void run_idle_work();

// For window procedures, which no exception may leave. Tells the user, who can then still save.
void report_exception(const std::exception& error);
