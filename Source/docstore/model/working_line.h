// The working line: a copy of the current document's current line, where editing commands shape a change.
//
// It is written through. Whoever changes it calls store_line() straight away, and every move or change of the
// current line loads it again, so there is never unsaved text here for anyone else to flush.
#pragma once

#include "docstore/model/document.h"

// Exactly the line's text, without padding. Editing keeps it within kMaxLineUnits.
extern std::wstring gLineBuf;

// Makes a line of the current document current and loads it; a negative number means line 0.
// False, and no move, past the last line.
bool select_line(LineNo lineNo);

// Drops any change to gLineBuf that was not stored.
void load_working_line();

// Writes gLineBuf to the current line, which marks the document modified.
void store_line();
