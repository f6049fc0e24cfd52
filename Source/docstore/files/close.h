// Closing documents, and the questions that keep unsaved text from being dropped.
#pragma once

#include "docstore/model/document.h"

// Asks nothing. When it was the current one its predecessor takes over; when it was the last, the program ends.
void close_document(Document& document);

// As `q` closes a document that it names: at once, taking what every document could undo with it.
void close_other_document(Document& document);

// As the user closes a document chosen from a list: one with unsaved changes is first made current and asked about
// through "[quitask]", as closing the current document asks. False when it stays open.
bool close_other_document_asking(Document& document);

// Before the program ends: asks through "[closeask]" and saves. False when the user cancelled or a save failed.
[[nodiscard]] bool confirm_close_all();

// The empty document that the program starts with when no file was named; null once it is closed.
extern Document* gNonameDocument;

// The last document was a list or a report, so the window's place and the file group are not worth keeping.
extern bool gOnlyPseudoLeft;
