// Soft wrap: long lines are held as several rows, and joined again when they are written.
#pragma once

// The SCREENREFLOW option: 0 is off, 1 wraps at the pane's width, and any other value at that many columns.
inline int gScreenReflow = 0;
