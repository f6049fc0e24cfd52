// Bringing the screen up to date. The cells, the caret, the title and the bars are all derived from the documents,
// cursors and marks, so a command that changes those has nothing to redraw: this runs after every key. Call it only
// to show something while a command is still running.
#pragma once

enum class Repaint { Changes, Everything };

// Does nothing before start-up is complete, without a document, in batch mode, or from within itself.
void refresh_screen(Repaint repaint = Repaint::Changes);
