// The input method's messages. Composed text is shown in the line itself while it is composed (TRUEINLINE), or the
// system's composition window is placed at the cursor. Either way the result arrives as characters that are typed.
#pragma once

#include "docstore/model/document.h"

#include <windows.h>

#include <string>
#include <string_view>

// What the input context holds, as get_ime_composition reads it.
struct ImeComposition {
    std::wstring text;   // being composed; empty when there is none
    std::wstring result; // finished, for a message that brings both
    int cursorPos = -1;  // in `text`, in units
    int targetStart = -1;
    int targetEnd = -1;
};

// Reads the composition for WM_IME_COMPOSITION's change flags. False when there is no input context or nothing to
// read. The system's, which tests replace; it raises gImeCompositionOpen.
extern bool (*gGetImeComposition)(HWND window, LPARAM changes, ImeComposition& composition);
// Asks the input method to finish the composition, as if the user had accepted it. Tests replace it too.
extern void (*gCompleteImeComposition)(HWND window);

extern bool gTrueInline;   // TRUEINLINE
extern bool gImeComposing; // composing in the line: the window answers the messages, a click or the wheel completes
extern bool gImeCompositionOpen; // read since it was last completed
extern bool gImeCharRunning;     // a composition message is being handled
extern WORD gKeyboardLanguage;

// Where the composition in the line began, and how many units of it stand there now (-1: none).
extern int gImeStartColumn;
extern int gImeStartRow;
extern LineNo gImeStartLine; // -1 in the command line
extern int gImeInsertedLength;

// The clause that the input method is converting, -1 and -1 when it tells none: for Japanese the first run of
// target attributes (the whole text when there is none), for Korean, which composes one character at a time while
// the caret stays, the first character.
struct TargetClause {
    int start = -1;
    int end = -1;
    bool operator==(const TargetClause&) const = default;
};
TargetClause composition_target_clause(WORD language, LPARAM changes, std::string_view attributes);

// For the main window: true when it answers the message itself, with 0.
bool on_ime_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Before what would disturb an open composition: a wheel turn, a new context, the end of start-up.
void complete_open_composition();
// A wheel turn or a click while a composition stands in the line completes it, and does nothing else.
void complete_composition();
// Before a timed macro, which may move the cursor or switch documents: the composition is completed and what is left
// of it taken out of the line, so that a later message starts afresh where the cursor is then, and never writes the
// old line over another.
void finish_composition();

// A composition stands in a line. It may while gImeComposing is down: the candidates' window lowers that flag.
bool composition_in_line();

// Takes the composition out of the line, leaving it as it was before the composition began.
void end_inline_composition();
