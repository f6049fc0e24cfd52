// Closing documents, and the questions that keep unsaved text from being dropped.
#pragma once

#include "docstore/model/document.h"

// Asks nothing. When it was the current one its predecessor takes over; when it was the last, the program ends.
void close_document(Document& document);

// Before the program ends: asks through "[closeask]" and saves. False when the user cancelled or a save failed.
[[nodiscard]] bool confirm_close_all();
