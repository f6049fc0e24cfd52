// Undo and redo. The line operations report every change here before they make it, so a command records nothing
// itself and cannot forget to. All that one user action changed is one step.
#pragma once

#include "docstore/model/document.h"

// The BACKUP option. A change made while it is off would leave older steps pointing at the wrong lines, so it drops
// that document's history. Switch it off, too, to fill a document that is not the user's text.
extern bool gUndoEnabled;

// Raised for each key, menu command and mouse event: the next change begins a new step.
extern bool gUserActionStart;

enum class UndoKind { LineChanged, LinesInserted, LinesDeleted };

// For the line operations: these lines are about to change, to be inserted or to go.
void undo_record(Document& document, UndoKind kind, LineNo firstLineNo, LineNo count);

// Notes the cursor that undo will put back, which otherwise is the cursor at the step's first change. For a command
// that moves before it changes, and before any change of the command line, which is no line of the document.
void undo_begin();

bool can_undo();
bool can_redo();

void undo_free_all();
void clear_redo_chain();
