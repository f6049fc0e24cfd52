// Saving documents. A save either puts a complete new file in place or leaves the old one untouched.
#pragma once

#include "docstore/files/write.h"

struct CommandArgs;

// The work of `save` on the current document; no target means its own file. False leaves the reason pending.
// A text that its code page cannot hold is saved as UTF-8.
[[nodiscard]] bool save_document(std::wstring_view target = {}, const std::optional<FileFormat>& format = {});

// The same, with the target and the option words that a command was given.
[[nodiscard]] bool save_document(const CommandArgs& args);

// With AUTOCONVERT on, rewrites a document that is still reading its file in the default code page and mark, when
// these were set and differ from its own, unless its extension is an ANSIFILE one. A text that the default code
// page cannot hold is never rewritten. The open command and the start-up offer each new document here once its file
// is closed, so that opening a file never changes it: only a save does.
void write_forced_codepage_copy(Document& document, std::wstring_view name);

// The start-up's offer of every open document.
void convert_open_documents();
