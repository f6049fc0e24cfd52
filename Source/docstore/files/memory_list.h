// The list of open documents, ".MEMORY_DIR": a heading, a rule as wide as the names, then a line per document with
// its name, "*" when it is modified, and its counts of characters and lines.
#pragma once

#include "docstore/model/document.h"

#include <string_view>

constexpr std::wstring_view kMemoryListName = L".MEMORY_DIR";

// Fills a freshly made list with the documents after it in the ring.
void list_open_documents(Document& list);
