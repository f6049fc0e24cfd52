// Scrolling the current pane under the cursor.
#pragma once

#include "docstore/model/document.h"

// The text moves up or down, and the cursor keeps its row as far as it can.
void scroll_text_up(LineNo count);
void scroll_text_down(LineNo count);

// The view moves right (count > 0) or left, or not at all when it would pass an end. The cursor keeps its column.
void scroll_view_sideways(int count);
