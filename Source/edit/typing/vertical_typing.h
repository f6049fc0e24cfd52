// What typing down a column needs beyond ordinary typing.
#pragma once

#include <string_view>

// Pushes the two columns at the cursor down one line, from the cursor's line to the end, and leaves blanks there.
void shift_column_down_from_cursor();

// A combining mark or the rest of an emoji belongs to the character just typed, which by now is on the line above.
// False when the character stands for itself.
bool extend_character_above(std::wstring_view character);

// Back to the column at which a character began, one line further down.
void step_down_column(int column);
