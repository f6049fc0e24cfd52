// The one editor that all tests share. It starts once, as the program does, with a real window and the shipped
// profile, and is put back to that state before each test.
#pragma once

#include "StdLib/registration.h"

#include <functional>

// Gives globals the values again that they had once the editor had started. Declare one in any test file:
//
//     const KeptGlobals kKept(gLeftMargin, gRightMargin);
//
// The flags that rows of `set` options point to are kept already.
struct KeptGlobals {
    // Takes a value now, and returns what puts it back.
    using Snapshot = std::function<std::function<void()>()>;

    explicit KeptGlobals(auto&... globals) { (keep(globals), ...); }

    static void keep(auto& global) {
        registered_rows<Snapshot>().push_back([&global] { return [&global, value = global] { global = value; }; });
    }
};

// For state that is not a plain global, register a row of these. They run while the old documents are still open.
struct TestReset {
    void (*reset)();
};

// The grid that each test begins with. Two of the rows are the command line and the message row.
constexpr int kTestColumns = 80;
constexpr int kTestRows = 25;

// Leaves the start-up state, one empty document, and empty personal, temporary and scratch folders. The scratch
// folder is the current one.
void reset_editor();

// Does what the main loop would until nothing is waiting.
void pump_messages();

// The editor has closed its window. That stays, all the same, for the next test.
bool window_closed();

std::wstring scratch_folder();

// Drops every document unasked, and opens an empty NONAME in the scratch folder.
void reset_documents();
