// The pages of a symbol file, as the symbol table shows them. A page begins at each occurrence of its marker (the
// text of "Symbol/UpperLeft"); that line and the two after it are its head, and each following line is a row, up to
// 26, until a line that ends with "┘". A row is the text between the line's second "│" and its last; its ten cells
// begin at every third display column, and a cell's symbol runs to the next blank.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMostSymbolPages = 200;
constexpr int kSymbolRows = 26;
constexpr int kSymbolCells = 10;
constexpr int kMostSymbolUnits = 30;

struct SymbolFile {
    std::vector<std::wstring> lines;
    std::vector<int> pageLines; // the line that holds each page's marker
};

// Empty when the file cannot be read.
SymbolFile read_symbol_file(std::wstring_view path, std::wstring_view marker);

// The rows of page `page`, counted from 0.
std::vector<std::wstring> symbol_page_rows(const SymbolFile& file, int page);

// Cell 0..9 of a row; empty for a blank cell.
std::wstring symbol_in_cell(std::wstring_view row, int cell);

// Where the window draws, in pixels.
struct SymbolMetrics {
    int cellWidth = 14; // of a double-width character
    int gridLeft = 32;
    int rowHeight = 16;
    int labelOffset = 8;
    int gridTop = 30;

    int column_x(int column) const { return gridLeft + column / 2 * cellWidth + (column % 2 ? cellWidth / 2 : 0); }
};

struct SymbolCell {
    int row = 0;  // 0..25
    int cell = 0; // 0..9
};

// The cell under a point of the window, if any.
std::optional<SymbolCell> symbol_cell_at(const SymbolMetrics& metrics, POINT point);
