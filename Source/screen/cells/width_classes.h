// How many columns each code point takes, and how it joins the one before it.
#pragma once

#include <cstdint>
#include <vector>

struct UnicodeRule;

enum class Joining : std::uint8_t {
    Never,
    AfterJoiner,  // an emoji: joins after U+200D
    AfterCluster, // a skin tone or half a flag: joins any joining character
    Always,       // U+200D, a variation selector or a keycap: also widens a one-column base to two
};

struct CharClass {
    int width = 1; // 0, 1 or 2
    Joining joining = Joining::Never;

    bool operator==(const CharClass&) const = default;
};

// The table is loaded on first use, and needs no window. A width that the data files leave open is measured in its
// font, once.
CharClass char_class(char32_t codePoint);

inline bool is_wide(char32_t codePoint) {
    return char_class(codePoint).width == 2;
}

// Starts afresh from the emoji data and the rules, whose widths win. What was measured is forgotten.
void build_char_class_table(const std::vector<UnicodeRule>& rules);
void free_char_class_table();
