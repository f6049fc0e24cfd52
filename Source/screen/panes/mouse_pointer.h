// The mouse pointer over the editor pane, which the MOUSE option of `set` can hide.
#pragma once

#include <windows.h>

// False while MOUSE is off.
extern bool gMouseShown;

// For WM_SETCURSOR over the pane's client area: true when it has hidden the pointer, so the class's I-beam must not
// come back.
bool hide_pane_pointer();
