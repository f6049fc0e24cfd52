// Places to come back to, in any document: kept by a feature for a moment, or under a name for `position`.
#pragma once

#include "docstore/model/document.h"

// It names its file, so it outlasts the document's being closed.
struct Position {
    std::wstring fileName;
    LineNo lineNo = 0;
    int column = 0;
    bool inCommandLine = false;
};

Position current_position();

// Opens the file again if need be.
void return_to_position(const Position& position);

void remember_position(std::wstring_view name);

// Does nothing for a name that was never given.
void return_to_named_position(std::wstring_view name);
