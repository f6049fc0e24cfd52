// Typing at the cursor, in the text or in the command line.
#pragma once

#include <string_view>

enum class TypingMode { Insert, Replace };

// The caret's shape and the status bar follow from it.
extern TypingMode gTypingMode;

// Typed characters run down a column. Follows the current document.
extern bool gVerticalTyping;

// One unit, as a keystroke: a tab moves on, CR and LF open a line, and half a surrogate pair waits for the other half.
void type_char(wchar_t unit);

// One whole character, with the reflow, alignment and field rules of typing.
void put_char_at_cursor(std::wstring_view character);

void type_string_in_mode(std::wstring_view text, TypingMode mode);
