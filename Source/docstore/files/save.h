// Saving documents. A save either puts a complete new file in place or leaves the old one untouched.
#pragma once

#include "docstore/encoding/code_pages.h"
#include "docstore/model/document.h"

// The work of `save` on the current document; no target means its own file. False leaves the reason pending.
[[nodiscard]] bool save_document(std::wstring_view target = {}, const std::optional<FileFormat>& format = {});

enum class WriteResult { Written, WouldLoseText, Failed };

// Writes the text to a file and does nothing else: no backup, no hook, no message, no change to the document.
// When the code page lacks a character, nothing is written.
[[nodiscard]] WriteResult write_document_copy(Document& document, std::wstring_view path, Encoding encoding);
