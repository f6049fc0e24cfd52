// The palette, the colours of the screen's areas, and the words that name colours in a profile.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string_view>

struct ColorPair {
    COLORREF fg = 0;
    COLORREF bg = 0;

    bool operator==(const ColorPair&) const = default;
};

// The upper eight are the bright variants of the lower eight.
using Palette = std::array<COLORREF, 16>;
extern Palette gPalette;

// The COLOR option.
struct AreaColors {
    ColorPair text;
    ColorPair mark;
    ColorPair command;
    ColorPair message;
    ColorPair status;
    ColorPair window;
    ColorPair shadow;
    ColorPair title;
    ColorPair highlightedTitle;
    ColorPair activeField;
    ColorPair inactiveField;
    ColorPair lightBar;
    ColorPair voiceBar;
};

extern AreaColors gAreaColors;

// Stands for the colour that plain text has on that side.
constexpr std::wstring_view kTextColorWord = L"*";

// The palette index of a name such as "red", or "red+" for its bright variant. Only the first and the third letter
// count. Empty, with "Edit/ColorError" pending, when there is none.
std::optional<int> lookup_color_name(std::wstring_view name);

// "RRGGBB". A pair with a bad digit counts as 0.
COLORREF parse_hex_rgb(std::wstring_view digits);

// Each word is "*", "#RRGGBB", "0xRRGGBB" or a name. Fails as lookup_color_name does.
std::optional<ColorPair> parse_color_pair(std::wstring_view fgWord, std::wstring_view bgWord);
