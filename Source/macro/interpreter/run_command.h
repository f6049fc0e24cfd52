// Running one command: a control word, an assignment, an override, a built-in command or a macro. Failure is left in
// gErrorKey.
#pragma once

#include "macro/interpreter/command.h"

// `written` is what stands between the brackets.
void run_command(const MacroText& written);

// Runs what the current record's command word names. False when nothing has that name, which has then been reported.
bool run_named_command(const CommandArgs& args);

// The DEBUG option: every command and literal goes to the debugger's output.
extern bool gDebug;
void trace_macro_text(std::wstring_view text);
