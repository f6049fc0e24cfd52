// How the program was started, and how it ends.
#pragma once

#include "docstore/settings/messages.h"

#include <windows.h>

// "/B" or the BATCHRUN option: no window, sounds, boxes, autosave or undo.
extern bool gBatchMode;

// "/CONV": a small window for a macro that converts files.
extern bool gConvMode;

// No second start has handed its command line over yet.
extern bool gNewInstance;

// Until this is set nothing is laid out or painted.
extern bool gStartupComplete;

// The program is on its way out: macros and keys stop, and no document may be touched.
extern bool gExitDone;

// Ends the program, asking nothing. A key that is given is shown first.
void exit_qx(MessageKey farewell = {});

// The user wants the window closed: asks about unsaved text, then ends the program.
void on_close_request();

// The same when Windows is shutting down. False when the user would rather go on.
[[nodiscard]] bool may_end_session();

// After the message loop, when no macro can be running any more.
void free_all_at_exit();

// The system call that takes the main window away, which tests replace.
extern decltype(&DestroyWindow) gDestroyWindowCall;
