// The status bar and the window title.
#pragma once

#include <string_view>

enum class StatusPart { Message, Character, Encoding, Position, TypingMode, Margins };

// Does nothing without a status bar, or when the part already reads so.
void set_status_part(StatusPart part, std::wstring_view text);

// Every part but the message, and the title, from the current document. Part of refresh_screen.
void update_status_bar();

// The message part's resting text: the date and the working folder.
void update_status_items();
