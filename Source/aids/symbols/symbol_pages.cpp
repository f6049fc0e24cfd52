#include "aids/symbols/symbol_pages.h"

#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "screen/services.h"

namespace {

constexpr wchar_t kVertical = L'│';
constexpr wchar_t kPageEnd = L'┘';
constexpr int kCellColumns = 3;
constexpr int kRowColumns = kSymbolCells * kCellColumns;

// The index where a display column of the text begins; past its end, none.
std::optional<int> index_of_column(std::wstring_view text, int column) {
    int at = 0;
    for (int index = 0; index < length_of(text);) {
        if (at == column)
            return index;
        const CodePoint character = code_point_at(text, index);
        at += is_wide(character.value) ? 2 : 1;
        if (at > column)
            return std::nullopt; // inside a wide character
        index += character.units;
    }
    return std::nullopt;
}

} // namespace

SymbolFile read_symbol_file(std::wstring_view path, std::wstring_view marker) {
    SymbolFile file;
    file.lines = read_text_lines(path).value_or(std::vector<std::wstring>{});
    if (marker.empty())
        return file;
    for (int lineIndex = 0; lineIndex < std::ssize(file.lines); ++lineIndex) {
        const std::wstring_view line = file.lines[lineIndex];
        for (std::size_t at = line.find(marker); at != std::wstring_view::npos; at = line.find(marker, at + 1)) {
            if (std::ssize(file.pageLines) == kMostSymbolPages)
                return file;
            file.pageLines.push_back(lineIndex);
        }
    }
    return file;
}

std::vector<std::wstring> symbol_page_rows(const SymbolFile& file, int page) {
    std::vector<std::wstring> rows;
    if (page < 0 || page >= std::ssize(file.pageLines))
        return rows;
    for (int lineIndex = file.pageLines[page] + 3; lineIndex < std::ssize(file.lines); ++lineIndex) {
        const std::wstring_view line = trim_end(file.lines[lineIndex]);
        if (line.ends_with(kPageEnd) || std::ssize(rows) == kSymbolRows)
            break;
        const std::size_t first = line.find(kVertical);
        const std::size_t second = first == std::wstring_view::npos ? first : line.find(kVertical, first + 1);
        const std::size_t last = line.rfind(kVertical);
        rows.emplace_back(second == std::wstring_view::npos || last <= second
                              ? std::wstring_view()
                              : line.substr(second + 1, last - second - 1));
    }
    return rows;
}

std::wstring symbol_in_cell(std::wstring_view row, int cell) {
    if (cell < 0 || cell >= kSymbolCells)
        return {};
    const std::optional<int> start = index_of_column(row, cell * kCellColumns);
    if (!start || unit_at(row, *start) == L' ')
        return {};
    const std::wstring_view rest = row.substr(*start);
    return std::wstring(truncated(rest.substr(0, rest.find(L' ')), kMostSymbolUnits));
}

std::optional<SymbolCell> symbol_cell_at(const SymbolMetrics& metrics, POINT point) {
    if (point.y < metrics.gridTop)
        return std::nullopt;
    const int row = (point.y - metrics.gridTop) / metrics.rowHeight;
    if (row >= kSymbolRows)
        return std::nullopt;
    for (int column = 0; column < kRowColumns; ++column)
        if (metrics.column_x(column + 1) > point.x)
            return point.x < metrics.gridLeft ? std::nullopt : std::optional(SymbolCell{row, column / kCellColumns});
    return std::nullopt;
}
