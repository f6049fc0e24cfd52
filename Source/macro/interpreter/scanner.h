// Walking macro text element by element.
#pragma once

#include "macro/interpreter/macro_text.h"

enum class ScanEnd {
    EndOfText, // or as far as it was well-formed
    Stopped,   // by a failing command, `enddef`, a break or the end of the program
};

// Runs the text within the current RunLevel, whose blocks may span several such texts of one source, as those of a
// profile span its lines. Failure is left in gErrorKey.
ScanEnd scan_text(const MacroText& text);
