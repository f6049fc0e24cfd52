// Typing and deleting at the cursor, in the text or in the command line.
#pragma once

#include <string_view>

enum class TypingMode { Insert, Replace };

// The caret's shape and the status bar follow from it.
extern TypingMode gTypingMode;

// Typed characters run down a column. Follows the current document.
extern bool gVerticalTyping;

// One unit, as a keystroke: a tab moves on, CR and LF open a line, and half a surrogate pair waits for the other half.
void type_char(wchar_t unit);

// One whole character, with the reflow, alignment and field rules of typing. A read-only text or a full line refuses
// it.
void put_char_at_cursor(std::wstring_view character);

void type_string_in_mode(std::wstring_view text, TypingMode mode);

// For reports: writes from the cursor to the end of its line, whatever the mode. Each LF opens a new line.
void type_text(std::wstring_view text);

// The input method's unfinished text stands in the line behind the cursor until it is taken out again. That is no
// edit: it overwrites nothing, and leaves neither an undo step nor the document modified. False when there is no room.
bool insert_chars_at_cursor(std::wstring_view composition);
void remove_chars_from_line(int column, int units);

// A blank past the end of the working line.
char32_t code_point_at_cursor();

// Deletes the whole character at the cursor, or an empty line. Never joins lines.
void cmd_delete_char();

// Steps back, by one character or else by `count` columns, and deletes the character there.
void rubout(int count = 1);
