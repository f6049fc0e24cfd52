// Colour emoji, which GDI cannot draw: they go through Direct2D and DirectWrite, both started when first needed.
#pragma once

#include "screen/cells/screen_model.h"

// The COLOREMOJI option. It goes off by itself on a system that cannot draw them.
extern bool gColorEmoji;

// Fills the box with the background and draws the cells into it. False when they have to be drawn as plain text.
[[nodiscard]] bool draw_emoji_cells(HDC device, const RECT& box, std::span<const ScreenCell> cells, ColorPair colors);
