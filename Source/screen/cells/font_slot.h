// One font of the font set: a face made for one cell size, normal and bold, and the characters that it has.
#pragma once

#include "StdLib/handles.h"

#include <string>
#include <string_view>
#include <vector>

struct CellFont {
    GdiObject<HFONT> handle;
    POINT offset{}; // where its text is drawn, from the cell's top left corner
};

class FontSlot {
public:
    explicit FontSlot(std::wstring_view face) : face_(face) {}

    // `width` is that of a double-width character. False when there is no face, or the system makes no font: the
    // slot then stays as it was. A face that is not installed is no failure, since the system takes a similar one.
    bool make_slot_font(int width, int height);

    const std::wstring& face() const { return face_; }
    const CellFont& normal() const { return normal_; }
    // Made on first use.
    const CellFont& bold();

    // In ascending order. The system tells them only up to U+FFFF.
    const std::vector<WCRANGE>& coverage() const { return coverage_; }
    bool covers(char32_t codePoint) const;

    // Of the normal font, in pixels.
    int glyph_width(char32_t codePoint) const;

private:
    POINT centring_offset(HFONT font) const;

    std::wstring face_;
    int madeWidth_ = 0;
    int madeHeight_ = 0;
    LOGFONTW logfont_{};
    std::vector<WCRANGE> coverage_;
    CellFont normal_;
    CellFont bold_;
};
