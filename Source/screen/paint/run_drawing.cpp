#include "screen/paint/run_drawing.h"

#include "StdLib/text.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/paint/emoji.h"

#include <algorithm>

namespace {

// Of each of the three components at once.
constexpr COLORREF half(COLORREF color) {
    return (color >> 1) & 0x7F7F7F;
}

constexpr COLORREF quarter(COLORREF color) {
    return (color >> 2) & 0x3F3F3F;
}

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

int line_thickness() {
    constexpr int kPitchPerPixel = 16;
    return row_pitch() / kPitchPerPixel + 1;
}

// A wide character in the last column has no cell for its right half.
int pixel_width(std::span<const ScreenCell> cells) {
    return (std::ssize(cells) + (cells.back().width == 2 ? 1 : 0)) * column_width();
}

RECT cell_rectangle(int offset, const ScreenCell& cell) {
    return {offset * column_width(), 0, (offset + cell.width) * column_width(), row_pitch()};
}

struct SpacedText {
    std::wstring units;
    std::vector<int> advances;
};

SpacedText spaced_text(std::span<const ScreenCell> cells) {
    SpacedText text;
    for (const ScreenCell& cell : cells) {
        if (cell.width == 0)
            continue;
        const CodePoint base = code_point_at(cell.text, 0);
        const int baseEnd = length_of(text.units) + base.units;
        // A plain font cannot join a sequence, and would spill its other members over the next cells.
        text.units += cell.kind == CellKind::Cluster ? slice(cell.text, 0, base.units) : cell.text;
        text.advances.resize(text.units.size());
        text.advances[baseEnd - 1] = own_advance(base.value).value_or(cell.width * column_width());
    }
    return text;
}

// Box lines have to meet across the gap between rows, and not every font's even reach the edge of the cell. So a scan
// line from a little inside is repeated out to the top, and another out to the bottom.
void lengthen_vertical_lines(HDC strip, int width) {
    const int top = line_thickness() - 1;
    const int bottom = gCellHeight - 1 - line_thickness();
    for (int y = 0; y < row_pitch(); ++y)
        if (const int source = std::clamp(y, top, std::max(top, bottom)); source != y)
            BitBlt(strip, 0, y, width, 1, strip, 0, source, SRCCOPY);
}

} // namespace

ColorPair shown_colors(ColorPair colors, std::uint8_t highlights) {
    auto [fg, bg] = colors;
    if (highlights & kFound)
        std::swap(fg, bg);
    if (highlights & kInLightBar) {
        fg = fg - quarter(fg) + quarter(~gAreaColors.text.bg);
        bg = half(bg) + half(gAreaColors.lightBar.bg);
    }
    if (highlights & kMarked)
        bg = bg - quarter(bg) + quarter(kWhite);
    return {fg, bg};
}

void fill_rectangle(HDC device, const RECT& rectangle, COLORREF color) {
    if (IsRectEmpty(&rectangle))
        return;
    SetDCBrushColor(device, color);
    FillRect(device, &rectangle, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

RunDrawer::RunDrawer(HDC device, int columns)
    : device_(device), bitmap_(CreateCompatibleBitmap(device, (columns + 1) * column_width(), row_pitch())),
      strip_(CreateCompatibleDC(device)), bitmapSelected_(strip_.get(), bitmap_.get()) {
    SetBkMode(strip_.get(), TRANSPARENT);
}

void RunDrawer::draw_cell_run(int column, int row, std::span<const ScreenCell> cells) {
    const ScreenCell& look = cells.front();
    const ColorPair colors = shown_colors(look.attr.colors, look.highlights);
    const int width = pixel_width(cells);
    const RECT box{0, 0, width, row_pitch()};

    if (look.kind == CellKind::Control) {
        draw_control_box(box, colors);
    } else if (look.kind != CellKind::Cluster || !draw_emoji_cells(strip_.get(), box, cells, colors)) {
        fill_rectangle(strip_.get(), box, colors.bg);
        if (!std::ranges::all_of(cells, &ScreenCell::is_blank))
            draw_text(cells, colors);
    }
    if (look.highlights & kMarked)
        fill_rectangle(strip_.get(), {0, box.bottom - line_thickness(), width, box.bottom}, colors.fg);
    draw_decorations(cells, width);
    BitBlt(device_, column * column_width(), row * row_pitch(), width, row_pitch(), strip_.get(), 0, 0, SRCCOPY);
}

void RunDrawer::draw_text(std::span<const ScreenCell> cells, ColorPair colors) {
    const HDC strip = strip_.get();
    const ScreenCell& look = cells.front();
    const SpacedText text = spaced_text(cells);
    FontSlot& slot = font_slot(look.font);
    const CellFont& font = look.attr.decorations & kBold ? slot.bold() : slot.normal();
    const Selection fontSelected(strip, font.handle.get());
    SetTextColor(strip, colors.fg);
    ExtTextOutW(strip, font.offset.x, font.offset.y, 0, nullptr, text.units.data(), text.units.size(),
                text.advances.data());

    if (look.kind == CellKind::BoxDrawing)
        lengthen_vertical_lines(strip, pixel_width(cells));
    // What hangs over into a blank, from either side, would stay behind when its character goes, as the blank then
    // has not changed.
    for (int offset = 0; offset < std::ssize(cells); ++offset)
        if (cells[offset].is_blank())
            fill_rectangle(strip, cell_rectangle(offset, cells[offset]), colors.bg);
}

void RunDrawer::draw_control_box(const RECT& box, ColorPair colors) {
    constexpr int kBorderPixels = 2;
    RECT inside = box;
    InflateRect(&inside, -kBorderPixels, -kBorderPixels);
    fill_rectangle(strip_.get(), box, colors.fg);
    fill_rectangle(strip_.get(), inside, colors.bg);
}

void RunDrawer::draw_decorations(std::span<const ScreenCell> cells, int width) {
    const CellAttr& attr = cells.front().attr;
    const int thickness = line_thickness();
    const int bottom = row_pitch();
    const auto draw_bar = [&](const RECT& bar) { fill_rectangle(strip_.get(), bar, attr.lineColor); };

    if (attr.decorations & kUnderline)
        draw_bar({0, bottom - 2 * thickness, width, bottom - thickness});
    if (!(attr.decorations & kFrame))
        return;
    draw_bar({0, 0, width, thickness});
    draw_bar({0, bottom - thickness, width, bottom});
    for (int offset = 0; offset < std::ssize(cells); ++offset) {
        const RECT cell = cell_rectangle(offset, cells[offset]);
        if (cells[offset].attr.decorations & kFrameLeft)
            draw_bar({cell.left, 0, cell.left + thickness, bottom});
        if (cells[offset].attr.decorations & kFrameRight)
            draw_bar({cell.right - thickness, 0, cell.right, bottom});
    }
}
