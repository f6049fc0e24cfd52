// Undo and redo. The line operations report every change here before they make it, so a command records nothing
// itself and cannot forget to. All that one user action changed is one step.
#pragma once

#include "docstore/model/document.h"

// The BACKUP option. A change made while it is off would leave older steps pointing at the wrong lines, so it drops
// that document's history. Switch it off, too, to fill a document that is not the user's text.
extern bool gUndoEnabled;

// Raised for each key, menu command and mouse event: the next change begins a new step.
extern bool gUserActionStart;

// For changes that are taken back exactly before any other is made: the history neither records nor minds them.
extern bool gUndoSuspended;

enum class UndoKind { LineChanged, LinesInserted, LinesDeleted };

// For the line operations: these lines are about to change, to be inserted or to go.
void undo_record(Document& document, UndoKind kind, LineNo firstLineNo, LineNo count);

// Notes the cursor that undo will put back, which otherwise is the cursor at the step's first change. For a command
// that moves before it changes, and before any change of the command line, which is no line of the document.
void undo_begin();

// Forgets the newest step when taking it back would change nothing: no line, no command line, no cursor and no
// modified mark. For a command that failed and was given back to the command line as it was typed.
void drop_step_without_change();

bool can_undo();
bool can_redo();

// For all documents. While BACKUP is off both keep their steps, which lets a macro save without losing them.
void undo_free_all();
void clear_redo_chain();

// For when a document's lines were renumbered behind the history's back.
void drop_undo_history(Document& document);

// Moves every saved line into the listing, the newest first. Nothing is left to undo.
void list_undo_history(Document& listing);
