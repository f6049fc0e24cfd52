// Inserting clipboard text at the cursor: whole lines above its line, a block down its column, characters where it is.
#pragma once

#include "edit/clipboard/clipboard.h"

// MAXPASTELEN: the width at which pasted lines are broken. While it is negative the right margin holds, and without
// margins its absolute value.
extern int gMaxPasteLen;

// Whether to ask before breaking long lines: PASTEQUERY, for text from a web page. Only Ctrl+V and Ctrl+K decide it
// anew.
extern bool gPasteWrap;

// Inserts whatever the typing mode. False, with the reason pending, when the text is read-only or a line would grow
// too long.
bool paste_text(const ClipText& clip);

// Whether it would succeed, without changing anything.
[[nodiscard]] bool can_paste_text(const ClipText& clip);

void paste_from_clipboard();
