// The variables in which commands of every area leave their results for macros.
#pragma once

#include <string>
#include <string_view>

constexpr int kMaxStringUnits = 16384;

extern std::wstring gString; // %String, at most kMaxStringUnits
extern int gLen;             // %Len
extern int gResult;          // %Result
extern bool gSearchFound;    // %Found
extern int gError;           // %Error: not 0 after a file command or an outside program failed
extern int gCount;           // %Count: how many a command found or was given

// Sets %String to as much of the text as it holds.
void set_string_result(std::wstring_view text);

// %PushButton: the button that ended a macro's dialog, and how hook macros answer.
extern int gPushButton;
constexpr int kNoButton = 0;
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

extern std::wstring gWaitKey;   // %WaitKey: the last key waited for, or "Y" or "N" from a question box
extern std::wstring gInputChar; // %InputChar: the character being typed; empty between characters
