#include "screen/cells/font_slot.h"

#include "StdLib/text.h"

#include <algorithm>
#include <span>

namespace {

// Smaller text is sharper without smoothing.
constexpr int kSmallestSmoothedWidth = 14;

// The glyph by which a font is centred in its cells.
constexpr wchar_t kSampleLetter = L'Z';

int CALLBACK font_family_enum_proc(const LOGFONTW* found, const TEXTMETRICW*, DWORD, LPARAM first) {
    *reinterpret_cast<LOGFONTW*>(first) = *found;
    return 0;
}

LOGFONTW describe_font(std::wstring_view face, int width, int height) {
    // The default character set makes the stand-in for a missing face one that suits the user's language.
    LOGFONTW wanted{.lfCharSet = DEFAULT_CHARSET};
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);

    LOGFONTW font = wanted;
    const WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &wanted, font_family_enum_proc, reinterpret_cast<LPARAM>(&font), 0);
    font.lfWidth = 0;
    font.lfHeight = -height;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    font.lfQuality = width < kSmallestSmoothedWidth ? NONANTIALIASED_QUALITY : CLEARTYPE_QUALITY;
    return font;
}

std::vector<WCRANGE> read_coverage(HFONT font) {
    const WindowDc screen(nullptr);
    const Selection selection(screen.get(), font);
    const DWORD size = GetFontUnicodeRanges(screen.get(), nullptr);
    std::vector<GLYPHSET> storage(size / sizeof(GLYPHSET) + 1); // one GLYPHSET, whose ranges run on past its end
    GLYPHSET& glyphs = storage.front();
    glyphs.cbThis = size;
    if (size == 0 || GetFontUnicodeRanges(screen.get(), &glyphs) == 0)
        return {};
    // Wine goes on past U+FFFF with the upper bits cut off, which shows as a step back.
    const std::span<const WCRANGE> ranges(glyphs.ranges, glyphs.cRanges);
    return {ranges.begin(), std::ranges::is_sorted_until(ranges, {}, &WCRANGE::wcLow)};
}

SIZE measure(HFONT font, char32_t codePoint) {
    const WindowDc screen(nullptr);
    const Selection selection(screen.get(), font);
    const std::wstring text = to_utf16(codePoint);
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), text.data(), length_of(text), &size);
    return size;
}

} // namespace

bool FontSlot::make_slot_font(int width, int height) {
    if (face_.empty())
        return false;
    const LOGFONTW logfont = describe_font(face_, width, height);
    GdiObject<HFONT> font(CreateFontIndirectW(&logfont));
    if (!font)
        return false;

    madeWidth_ = width;
    madeHeight_ = height;
    logfont_ = logfont;
    if (coverage_.empty())
        coverage_ = read_coverage(font.get());
    normal_.offset = centring_offset(font.get());
    normal_.handle = std::move(font);
    bold_ = {};
    return true;
}

const CellFont& FontSlot::bold() {
    if (!bold_.handle) {
        LOGFONTW logfont = logfont_;
        logfont.lfWeight = FW_EXTRABOLD;
        bold_.handle.reset(CreateFontIndirectW(&logfont));
        bold_.offset = centring_offset(bold_.handle.get());
    }
    return bold_.handle ? bold_ : normal_;
}

bool FontSlot::covers(char32_t codePoint) const {
    const auto after = std::ranges::upper_bound(coverage_, codePoint, {}, &WCRANGE::wcLow);
    return after != coverage_.begin() && codePoint - after[-1].wcLow < after[-1].cGlyphs;
}

int FontSlot::glyph_width(char32_t codePoint) const {
    return measure(normal_.handle.get(), codePoint).cx;
}

POINT FontSlot::centring_offset(HFONT font) const {
    if (!covers(kSampleLetter))
        return {};
    const SIZE glyph = measure(font, kSampleLetter);
    POINT offset{(madeWidth_ / 2 - glyph.cx) / 2, (madeHeight_ - glyph.cy) / 2};
    // A font much taller than its cell keeps most of the spare room above its letters.
    if (-offset.y >= madeHeight_ / 8)
        offset.y -= madeHeight_ / 16;
    return offset;
}
