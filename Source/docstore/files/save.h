// Saving documents. A save either puts a complete new file in place or leaves the old one untouched.
#pragma once

#include "docstore/files/write.h"

struct CommandArgs;

// The work of `save` on the current document; no target means its own file. False leaves the reason pending.
// A text that its code page cannot hold is saved as UTF-8.
[[nodiscard]] bool save_document(std::wstring_view target = {}, const std::optional<FileFormat>& format = {});

// The same, with the target and the option words that a command was given.
[[nodiscard]] bool save_document(const CommandArgs& args);
