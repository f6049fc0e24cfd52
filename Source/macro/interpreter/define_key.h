// The syntax of profiles, which is also that of the `def` and `xdef` commands:
//
//     set tabs 4            a `set` line and a "%" line run at once, even inside a body
//     def c-d=[down]        a body goes on over lines that begin with a blank, ":" or ";",
//      [down] ;; twice      and over the line after a comment
//     [message ready]       outside a body, commands and literals run at once
#pragma once

#include "macro/interpreter/command.h"

enum class DefinitionKind { Lasting, Xdef };

// A malformed line is reported and passed over. False, with the reason pending, when a command failed, when the user
// chose to open the profile at an error, or when an error could not be shown.
bool define_key(DefinitionKind kind, const MacroText& text);

void cmd_def(const CommandArgs& args);
void cmd_xdef(const CommandArgs& args);
