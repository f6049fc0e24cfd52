// Copying, overlaying, filling and deleting the marked text. The mark may lie in another document than the cursor.
// Each operation is done whole or not at all; one that is refused leaves its reason pending.
#pragma once

#include "edit/marks/mark.h"

// To the cursor, in the way that suits the mark's type. False unless all of it has arrived.
bool copy_mark_body();

// Below the cursor's line. The cursor stays.
bool copy_marked_lines();

enum class BlockPlacing { Insert, Overlay };

// At the cursor's column, from its line down. In the command line, types a mark of one line.
bool copy_or_overlay_block(BlockPlacing placing);

enum class OverlayResult { Done, Refused, Overlaps };

// Needs a block, or a character mark of one line.
OverlayResult overlay_block_body();

// Repeats the pattern over the marked text.
void fill_mark_body(std::wstring_view pattern);

// Also clears the mark, in such a way that `remark` brings its shape back.
void cmd_delete_mark();

// These three leave the given mark as it is, unless it is on the stack.
void delete_marked_lines(Mark mark);
void delete_marked_block(const Mark& mark);
void delete_marked_text(Mark mark);
