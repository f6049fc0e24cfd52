// The system's caret, in the current pane. It exists only while it is to be seen.
#pragma once

#include "screen/cells/screen_model.h"

// Where the caret belongs in a frame, in the pane's pixels. Empty while it is switched off or out of view.
std::optional<RECT> caret_rectangle(const Frame& frame);

// Brings it in line with what the current pane shows. It is there only while the main window has the focus.
void update_caret();

// For the loss of the focus.
void destroy_caret();

// The blink time belongs to the whole desktop, so CARETBLINK is undone on the way out.
void restore_caret_blink();
