// Unicode.ini, whose lines give a range of code points a width and perhaps a font:
//
//     first, last, width class [, "face"] [, 1 for the glyphs' own advances]   ;; comment
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Widths and advances are kept for each code point below this.
constexpr char32_t kClassTableSize = 0x20000;
// A font is chosen for each code point below this,
constexpr char32_t kSlotTableSize = 0x40000;
// and for each of the planes 14 to 17 as a whole.
constexpr char32_t kFirstHighPlaneCodePoint = 0xE0000;
constexpr char32_t kLastHighPlaneCodePoint = 0x11FFFF;

// The width class that leaves the width to the font.
constexpr int kWidthToMeasure = 3;

struct UnicodeRule {
    char32_t first = 0;
    char32_t last = 0;
    int widthClass = 0;
    std::optional<std::wstring> face;
    bool ownAdvances = false;

    bool operator==(const UnicodeRule&) const = default;
};

// Lines that make no sense are passed over. Where rules overlap, the later one holds.
std::vector<UnicodeRule> parse_unicode_rules(std::string_view bytes);

// None when the file is missing.
std::vector<UnicodeRule> load_unicode_ini();
