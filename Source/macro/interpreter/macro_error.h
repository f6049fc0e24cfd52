// Showing the user where a macro stands: when it has failed, and at each step under `debug`.
#pragma once

#include "macro/interpreter/macro_text.h"

#include <optional>

// Shows the pending error with the command at `where`, and with its file and line when that lies in a profile. The
// error is then dealt with and cleared, unless a hook is running or the debugger is on. True when the user chose to
// open the profile instead: the error stays, to end the macro.
bool report_macro_error(const MacroText& where);

// The same at the running command.
bool report_macro_error();

struct ProfileError {
    std::wstring fileName;
    int lineNumber = 0; // counted from 1
    std::wstring message;
};

// Where the user chose to go. The macro has to end first, so the key dispatch calls open_profile_at_error.
extern std::optional<ProfileError> gProfileErrorToOpen;
void open_profile_at_error();

// Between `debug` and `enddebug`.
extern bool gDebugStepMode;

// The interpreter calls this before each command and each literal.
void debug_step(const MacroText& next);
