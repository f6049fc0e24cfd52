// The screen's own overlays: the current mark, the light bar, and the colours that macros lay over an area.
#include "screen/paint/display.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/builtins/text_scan.h"
#include "macro/services.h"

#include <algorithm>

namespace {

constexpr int kPastAnyColumn = INT_MAX;

struct ColumnRange {
    int first = 0;
    int last = kPastAnyColumn;
};

ColumnRange marked_columns(const Mark& mark, LineNo lineNo) {
    if (mark.type == MarkType::Block)
        return {mark.firstColumn, mark.lastColumn};
    ColumnRange range;
    if (mark.type == MarkType::Character) {
        const std::wstring_view text = line_text(*mark.document, lineNo);
        // An index inside a character stands for that whole character.
        const auto column_of = [&](int index) { return column_of_index_padded(text, index + 1) - 1; };
        if (lineNo == mark.firstLineNo)
            range.first = column_of_index_padded(text, char_start(text, mark.firstIndex));
        if (lineNo == mark.lastLineNo)
            range.last = column_of(mark.lastIndex);
    }
    return range;
}

void draw_mark(Frame& frame) {
    // The hits are shown in the mark's colours.
    if (!gSuggestCheck.hits.empty())
        return;
    const Mark& mark = *gCurrentMark;
    const View& view = frame.view;
    if (!mark || mark.document != view.document)
        return;
    for (int row = 0; row < frame.textRows; ++row) {
        const LineNo lineNo = view.topLineNo + row;
        if (lineNo < mark.firstLineNo || lineNo > mark.lastLineNo)
            continue;
        const auto [first, last] = marked_columns(mark, lineNo);
        color_screen_area(frame, {first - view.firstShownColumn, row, last - view.firstShownColumn, row},
                          gAreaColors.mark);
    }
}

void highlight_cursor_row(Frame& frame) {
    const auto row = frame.view.cursorRow;
    if (!row || !gLightBar)
        return;
    if (const auto field = frame.view.document ? current_field_span(*frame.view.document) : std::nullopt) {
        const int shown = frame.view.firstShownColumn;
        return highlight_screen_area(frame, {field->first - shown, *row, field->last - shown, *row}, kInLightBar);
    }
    highlight_screen_area(frame, {0, *row, kPastAnyColumn, *row}, kInLightBar);
}

struct ColoredArea {
    CellArea area;
    ColorPair colors;
};

std::vector<ColoredArea> gColoredAreas;

void draw_colored_areas(Frame& frame) {
    for (const auto& [area, colors] : gColoredAreas)
        color_screen_area(frame, area, colors);
}

bool encloses(const CellArea& outer, const CellArea& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// areacolor TOP,LEFT,BOTTOM,RIGHT,FG,BG
void cmd_areacolor(const CommandArgs& args) {
    const std::vector<std::wstring> fields = scan_command_args(args.rest(), L"%s,%s,%s,%s,%s,%s]");
    const auto place = [&](int field) { return std::max(eval_number(fields[field]).value_or(0), 0) - 1; };
    const CellArea area{.left = place(1), .top = place(0), .right = place(3), .bottom = place(2)};
    const auto fg = lookup_color_name(trim_blanks(fields[4]));
    const auto bg = lookup_color_name(trim_blanks(fields[5]));
    if (!fg || !bg)
        return fail_syntax(L"[areacolor]");
    if (area.left < 0 || area.top < 0)
        return;
    std::erase_if(gColoredAreas, [&](const ColoredArea& earlier) { return encloses(area, earlier.area); });
    gColoredAreas.push_back({area, {gPalette[*fg], gPalette[*bg]}});
}

constexpr ScreenOverlay kOverlays[] = {
    {ScreenOverlay::Layer::Mark, draw_mark},
    {ScreenOverlay::Layer::LightBar, highlight_cursor_row},
    {ScreenOverlay::Layer::AreaColors, draw_colored_areas},
};
const Registration kOverlaysRegistered(kOverlays);

constexpr CommandEntry kOverlayCommands[] = {{L"areacolor", cmd_areacolor}};
const Registration kCommandsRegistered(kOverlayCommands);

} // namespace

void forget_colored_areas() {
    gColoredAreas.clear();
}
