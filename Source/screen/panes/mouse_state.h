// What the pane's mouse handling remembers, for the commands that act on it.
#pragma once

#include "docstore/model/document.h"
#include "screen/panes/mouse.h"

#include <deque>

struct MouseState {
    MouseButtons buttons; // held since the last press
    MouseCell cell;
    POINT pixel{};
    POINT pressPoint{};
    bool dragging = false; // since a move with a button held passed the threshold
    bool released = false;
    bool doubleClick = false;
    KeyCode lastKey = 0;
    KeyCode keyBefore = 0;
    // Where the mouse was when the key that is running now was posted: later moves must not move a click.
    MouseCell eventCell;
    bool eventDragging = false;
};

extern MouseState gMouse;

// Where the last click without a drag put the cursor; `mark drag…` marks from there.
struct MouseAnchor {
    LineNo lineNo = -1; // none
    int charIndex = 0;
    int column = 0;
    int lineLength = 0;
};

extern MouseAnchor gMouseAnchor;
