// Running macro text: bracketed commands and quoted literals.
#pragma once

#include "macro/interpreter/macro_text.h"

#include <initializer_list>

// For a key, a menu item or a feature. When the text fails, the interpreter is reset and gErrorKey tells why.
// Does nothing while no document is open.
void run_macro(std::wstring_view text);

// For hooks: shows no error box, and a macro that no profile defines is no error.
void run_macro_quiet(std::wstring_view text);

// Runs a built-in command or a defined macro with ready-made arguments. File names and document text travel this way:
// pasted into macro text, a "]" or a "%" in them would run. False when it failed.
bool call_command(std::wstring_view name, std::initializer_list<std::wstring_view> arguments = {});

// Runs a text as part of whatever is running, with no reset. False when it failed.
bool run_text(MacroText text);

// After a failure: drops pushed marks, closes the message popup and stops playback and repetition. Keys typed ahead
// are dropped only when the user broke off. Open blocks end with the text that opened them.
void reset_interpreter();

// The current document is read-only, and the cursor is in its text. Leaves "Process/ReadOnly" pending when so.
bool refuse_if_read_only();

// The key being handled has changed the document.
extern bool gDocumentChanged;

// What is running was typed on the command line or chosen from a menu, so the user is there to read about a failure.
extern bool gTypedCommand;

// For one command: a macro named "_" and the command word runs in its place, if there is one.
extern bool gHookNextCommand;

// Every running text stops after its current command. The next key lowers it.
extern bool gAbortRunRequest;

// A hook is running under run_macro_quiet.
extern bool gQuietMacro;

// Whether Ctrl+Break is down or was pressed since it was last asked. Tests replace it.
extern bool (*gBreakKeyTest)();
