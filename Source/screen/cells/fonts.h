// The font set: the few fonts that draw the screen, and which of them draws each code point. It needs no window.
#pragma once

#include "screen/cells/font_slot.h"

#include <optional>
#include <string_view>

// The slots that always exist. Those for the faces that Unicode.ini names follow.
constexpr int kMainFontSlot = 0;
constexpr int kUserFontSlot = 1;
constexpr int kAltFontSlot = 2;
constexpr int kSymbolFontSlot = 3;
constexpr int kMaxFontSlots = 32;

// Makes the fonts for gFontWidth and gFontHeight, and the table of width classes. Start-up calls it once the sizes
// are known; whoever asks for a font earlier than that makes it happen then.
void Font_Install();
void free_font_set();

// Follows a change of gFontWidth or gFontHeight. A face becomes the main font's, which may change any character's
// slot and measured width. Does nothing while no set is installed.
void create_fonts_for_cell_size(std::wstring_view face = {});

// The main font's characters go to the default slot; above the slot table, the high planes have slots of their own
// and anything else the alternative one.
int font_slot_of(char32_t codePoint);

// The reference lasts until the main face changes; the slot's handles, until the size does.
FontSlot& font_slot(int slot);

// In pixels, for a character that Unicode.ini lets advance by its glyph's own width rather than by its cells'.
std::optional<int> own_advance(char32_t codePoint);

// How many columns the glyph would fill: 0, 1 or 2. Measures anew; char_class remembers.
int char_cell_width(char32_t codePoint);
