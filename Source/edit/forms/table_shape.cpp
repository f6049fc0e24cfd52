#include "edit/forms/table_shape.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "edit/drawing/box_chars.h"

#include <algorithm>

namespace {

using enum BoxPosition;

struct Corner {
    LineNo lineNo = -1;
    int index = -1;
};

enum Slot { TopLeftSlot, TopRightSlot, BottomLeftSlot, BottomRightSlot };

} // namespace

std::optional<TableShape> table_shape_key(Document& document, LineNo firstLineNo, LineNo lastLineNo) {
    std::array<Corner, 4> corners{};
    int sum = 0;
    bool anyCorner = false;
    for (LineNo lineNo = std::max<LineNo>(firstLineNo, 0); lineNo < document.totalLines; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        bool boxLine = false;
        const auto fill = [&](Slot slot, int index) {
            corners[slot] = {lineNo, index};
            anyCorner = true;
        };
        for (int index = 0; index < length_of(line); ++index) {
            const std::optional<BoxGlyph> glyph = classify_box_char(line[index]);
            if (!glyph)
                continue;
            boxLine = true;
            const bool onFirst = lineNo == firstLineNo;
            switch (glyph->position) {
            case BottomLeft: fill(BottomLeftSlot, index); break;
            case BottomRight: fill(BottomRightSlot, index); break;
            case LeftTee:
                sum += static_cast<int>(LeftTee);
                fill(onFirst ? TopLeftSlot : BottomLeftSlot, index);
                break;
            case RightTee:
                sum += static_cast<int>(RightTee);
                fill(onFirst ? TopRightSlot : BottomRightSlot, index);
                break;
            case TopLeft:
                if (corners[TopLeftSlot].lineNo < 0)
                    fill(TopLeftSlot, index);
                break;
            case TopRight: fill(TopRightSlot, index); break;
            default: sum += static_cast<int>(glyph->position); break;
            }
        }
        if ((lastLineNo > 0 && lineNo >= lastLineNo) || (!boxLine && anyCorner))
            break;
    }
    if (std::ranges::any_of(corners, [](const Corner& corner) { return corner.lineNo < 0; }))
        return std::nullopt;
    const auto lines = [&](Slot a, Slot b) { return static_cast<int>(corners[a].lineNo - corners[b].lineNo); };
    const auto units = [&](Slot a, Slot b) { return corners[a].index - corners[b].index; };
    return TableShape{lines(BottomRightSlot, TopLeftSlot), units(BottomRightSlot, TopLeftSlot),
                      lines(BottomLeftSlot, TopRightSlot), units(TopRightSlot, BottomLeftSlot), sum};
}

std::optional<TableShape> document_table_shape(Document& document) {
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo)
        if (find_box_char(line_text(document, lineNo), TopLeft) >= 0)
            return table_shape_key(document, lineNo);
    return std::nullopt;
}
