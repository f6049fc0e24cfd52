// How many columns each code point takes, and how it joins the one before it.
#pragma once

#include <cstdint>

enum class Joining : std::uint8_t {
    Never,
    AfterJoiner,  // an emoji: joins after U+200D
    AfterCluster, // a skin tone or half a flag: joins any joining character
    Always,       // U+200D, a variation selector or a keycap: also widens a one-column base to two
};

struct CharClass {
    int width = 1; // 0, 1 or 2
    Joining joining = Joining::Never;
};

// A width that the data files leave open is measured in its font, once.
CharClass char_class(char32_t codePoint);

inline bool is_wide(char32_t codePoint) {
    return char_class(codePoint).width == 2;
}
