// How the program was started, and how it ends.
#pragma once

#include "docstore/settings/messages.h"

// "/B" or the BATCHRUN option: no window, sounds, boxes, autosave or undo.
extern bool gBatchMode;

// Until this is set nothing is laid out or painted.
extern bool gStartupComplete;

// The program is on its way out: macros and keys stop, and no document may be touched.
extern bool gExitDone;

// Ends the program, asking nothing. A key that is given is shown first.
void exit_qx(MessageKey farewell = {});
