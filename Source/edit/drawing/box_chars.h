// The characters that tables and frames are drawn with, and how to recognise them in a line.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// A shape has the same position in every set. A tee is named after the side of a box that it stands in.
enum class BoxPosition {
    Horizontal,
    BottomLeft,
    BottomTee,
    BottomRight,
    LeftTee,
    Cross,
    RightTee,
    TopLeft,
    TopTee,
    TopRight,
    Vertical,
};

// Display columns of every box glyph.
constexpr int kBoxGlyphColumns = 2;

// Which ways a shape's lines run from the middle of its cell.
struct BoxArms {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;

    bool operator==(const BoxArms&) const = default;
    int count() const { return int{up} + int{down} + int{left} + int{right}; }
};

// By BoxPosition.
inline constexpr std::array<BoxArms, 11> gBoxArmCodes = {{
    {.left = true, .right = true},
    {.up = true, .right = true},
    {.up = true, .left = true, .right = true},
    {.up = true, .left = true},
    {.up = true, .down = true, .right = true},
    {.up = true, .down = true, .left = true, .right = true},
    {.up = true, .down = true, .left = true},
    {.down = true, .right = true},
    {.down = true, .left = true, .right = true},
    {.down = true, .left = true},
    {.up = true, .down = true},
}};

constexpr BoxArms arms_of(BoxPosition position) {
    return gBoxArmCodes[static_cast<std::size_t>(position)];
}

// The sets before kDottedSet are lines. Dots and blocks also occur in running text, so they make no table.
constexpr int kDottedSet = 6;
constexpr int kBlockSet = 7;
constexpr int kErasingSet = 8;

// The twelfth glyph of a set is its vertical line again.
inline constexpr std::array<std::wstring_view, 9> gBoxCharSets = {
    L"─└┴┘├┼┤┌┬┐││", // single
    L"═╚╩╝╠╬╣╔╦╗║║", // double
    L"═╘╧╛╞╪╡╒╤╕││", // double across, single down
    L"─╙╨╜╟╫╢╓╥╖║║", // single across, double down
    L"─╰┴╯├┼┤╭┬╮││", // single, rounded
    L"═╰╩╯╠╬╣╭╦╮║║", // double, rounded
    L"‥‧‧‧‧‧‧‧‧‧：：", L"███▋██▋██▋▋▋", L"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000",
};

// The set being drawn with, or kErasingSet while lines are taken away.
extern int gBorderType;

// Above 0 while a command draws glyphs or rebuilds a table, which keeps auto_form away.
extern int gBoxDrawDepth;

// Set during `draw` and by `free form`: the user wants to move about a table without entering its fields.
extern bool gDrawModeFlag;

// Raised while `draw` takes keys.
extern bool gInDrawGrid;

struct BoxGlyph {
    int set = 0;
    BoxPosition position = BoxPosition::Horizontal;

    bool operator==(const BoxGlyph&) const = default;
    wchar_t character() const { return gBoxCharSets[set][static_cast<std::size_t>(position)]; }
};

enum class BoxSets { Lines, WithDotsAndBlocks };

// A glyph that several sets share belongs to the lowest. One that the screen shows narrow is no box glyph.
std::optional<BoxGlyph> classify_box_char(wchar_t unit, BoxSets sets = BoxSets::Lines);

inline bool is_box_char(wchar_t unit) {
    return classify_box_char(unit).has_value();
}

// In any set of lines.
bool is_box_char_at(wchar_t unit, BoxPosition position);

// The index of the first such glyph, or -1.
int find_box_char(std::wstring_view line, BoxPosition position);

inline int find_bottom_right_corner(std::wstring_view line) {
    return find_box_char(line, BoxPosition::BottomRight);
}

// Tells a table's line from text: it holds a glyph other than a horizontal line, which is no drawn Enter sign.
bool line_has_box_joint(std::wstring_view line);
