// Opening documents by name, and moving between the open ones.
#pragma once

#include "docstore/model/document.h"

// The work of `e`: switches to the document of that name or loads it, or lists a folder. The name is only a name,
// so features call this rather than build macro text. Null when no document came of it.
Document* open_document(std::wstring_view name, const std::optional<FileFormat>& format = {});

// Drops the open document of that name, if any, unasked, and opens it again. This is also how a report starts afresh.
Document* reload_document(std::wstring_view name);

// Makes a document current with its margins, typing direction and colouring.
void activate_document(Document& document);

void switch_to_last_document();

// False leaves the reason pending.
bool rename_document(std::wstring_view name);

// FOLLOWPATH's switch word: 1, 0, or -1 for another value; the current folder follows the current document unless
// it is 0.
extern int gFollowPath;

// TWOFILECOLOR: one file is shown in the colours of the macro FileColor1, and all others in those of FileColor2.
extern bool gTwoFileColour;
extern std::wstring gFirstColourFile;

// The margins command of a document that is just becoming current is running.
extern bool gActivatingDocument;
