// The numbers by which TABLE.LST tells one table's layout from another's: where its corners stand relative to each
// other, and the sum of the positions of its other glyphs.
#pragma once

#include "docstore/files/table_list.h"

#include <optional>

// Of the table that begins at the first line; an end line of 0 lets it run to its last box line. Positions of the
// corners are UTF-16 indexes in their lines. Nothing when a corner is missing.
std::optional<TableShape> table_shape_key(Document& document, LineNo firstLineNo, LineNo lastLineNo = 0);

// Of the first table in the document.
std::optional<TableShape> document_table_shape(Document& document);
