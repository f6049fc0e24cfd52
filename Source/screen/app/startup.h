// From a parsed command line to an editor that waits for its first key.
#pragma once

// "SarnokDoc", which pasting looks for.
extern unsigned gSarnokDocFormat;

// Makes the windows, loads the profile and opens the first documents. When that fails, the program is on its way out.
void start_editor();

// Acts on gProgramArguments: once for the process's own command line, then for each that is handed over.
void do_init();

// Whether do_init has run through once. Nothing is saved automatically before.
extern bool gInitDone;
