// The options that belong to no one feature, and those that only macros look at.
#pragma once

// AUTOSYNC: the other pane scrolls along with the mouse wheel.
extern bool gAutoSync;
