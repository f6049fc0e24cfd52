// The screen model: what a pane shows, as rows of character cells, and the writers that fill them. A row has one cell
// for each column, and widths follow next_grapheme, so the cells and the cursor always agree on where a character is.
#pragma once

#include "docstore/model/document.h"
#include "screen/cells/colors.h"

#include <span>

// Bits of CellAttr::decorations.
constexpr std::uint8_t kBold = 0x01;
constexpr std::uint8_t kFrame = 0x02; // lines along the top and the bottom
constexpr std::uint8_t kFrameLeft = 0x04;
constexpr std::uint8_t kFrameRight = 0x08;
constexpr std::uint8_t kUnderline = 0x10;

struct CellAttr {
    ColorPair colors;
    COLORREF lineColor = 0; // of the frame and the underline
    std::uint8_t decorations = 0;

    bool operator==(const CellAttr&) const = default;
};

// Bits of ScreenCell::highlights. The painter works them into the colours.
constexpr std::uint8_t kInLightBar = 0x08;
constexpr std::uint8_t kFound = 0x10;  // reversed
constexpr std::uint8_t kMarked = 0x20; // lightened and underlined

enum class CellKind : std::uint8_t {
    Ordinary,
    Control,    // shown as a box
    BoxDrawing, // reaches through the gap between rows
    Cluster,    // an emoji, or a sequence built like one
};

struct ScreenCell {
    std::wstring text = L" "; // one grapheme; empty in the right half of a wide one
    std::uint8_t width = 1;   // 0 in that right half
    CellKind kind = CellKind::Ordinary;
    std::uint8_t font = 0; // its slot
    std::uint8_t highlights = 0;
    CellAttr attr;

    bool is_blank() const { return text.size() == 1 && text[0] == L' '; }
    bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::vector<ScreenCell>;

// The part of a document that a pane shows.
struct View {
    Document* document = nullptr;
    LineNo topLineNo = 0;
    int firstShownColumn = 0;
    std::optional<int> cursorRow = {}; // empty when the cursor is in the command line or in another pane
};

struct CellPosition {
    int column = 0;
    int row = 0;
};

// One picture of a pane: the text rows, then the command line and the message row while they are shown.
struct Frame {
    View view;
    int textRows = 0;
    std::vector<ScreenRow> rows;
    std::optional<int> marginLineColumn = {};   // the guide runs down the right edge of this column
    std::optional<CellPosition> caretCell = {}; // set by what is drawn over the text and moves the caret off the cursor
};

// Of the present grid, in the colours of plain text.
Frame blank_frame(const View& view);

// Both fill the whole row, with the text from that display column on and then blanks. Half a wide character at the
// left edge is a blank; one at the right edge is kept. `attrs` has a record for each unit, or none for plain text.
void write_text_to_row(ScreenRow& row, std::wstring_view text, ColorPair colors, int firstShownColumn = 0);
void write_attr_text_to_row(ScreenRow& row, std::wstring_view text, std::span<const CellAttr> attrs,
                            int firstShownColumn);

// The column at which the character that covers this one starts.
int find_cell_at_column(const ScreenRow& row, int column);

// Rows and columns of the pane, both ends included. What lies outside the pane is passed over.
struct CellArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A wide character belongs to the area that holds its left half.
void color_screen_area(Frame& frame, const CellArea& area, ColorPair colors);
void highlight_screen_area(Frame& frame, const CellArea& area, std::uint8_t highlight);

// The start-up step that gives the profile and the first document a grid to work with, before there are any bars.
void init_screen();
