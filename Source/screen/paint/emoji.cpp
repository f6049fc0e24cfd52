#include "screen/paint/emoji.h"

#include "macro/options/option.h"
#include "screen/cells/cell_metrics.h"

#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

bool gColorEmoji = true;

namespace {

using Microsoft::WRL::ComPtr;

constexpr HRESULT kTargetLost = D2DERR_RECREATE_TARGET;
constexpr float kEmojiSizePerPitch = 0.75f;
constexpr float kPixelsPerInch = USER_DEFAULT_SCREEN_DPI; // so that a unit is a pixel on any monitor

D2D1_COLOR_F to_color_f(COLORREF color) {
    constexpr float kFull = 255;
    return {GetRValue(color) / kFull, GetGValue(color) / kFull, GetBValue(color) / kFull, 1};
}

std::wstring family_name(IDWriteFontFamily& family) {
    ComPtr<IDWriteLocalizedStrings> names;
    UINT32 length = 0;
    if (FAILED(family.GetFamilyNames(&names)) || names->GetCount() == 0 || FAILED(names->GetStringLength(0, &length)))
        return {};
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(0, name.data(), length + 1)))
        return {};
    name.resize(length);
    return name;
}

bool has_emoji(IDWriteFontFamily& family) {
    constexpr UINT32 kGrinningFace = 0x1F600;
    ComPtr<IDWriteFont> font;
    BOOL exists = FALSE;
    return SUCCEEDED(family.GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                                 DWRITE_FONT_STYLE_NORMAL, &font)) &&
           SUCCEEDED(font->HasCharacter(kGrinningFace, &exists)) && exists;
}

// Empty when there is none. A format can be made of a missing family too, but may then draw nothing at all. Where the
// faces made for emoji are missing, one that draws them in a single colour is still better than empty boxes: a
// bitmap-only colour face is never in the collection.
std::wstring installed_emoji_family(IDWriteFactory& factory) {
    ComPtr<IDWriteFontCollection> fonts;
    if (FAILED(factory.GetSystemFontCollection(&fonts)))
        return {};
    for (const wchar_t* family : {L"Segoe UI Emoji", L"Segoe UI Symbol"}) {
        UINT32 index = 0;
        if (BOOL exists = FALSE; SUCCEEDED(fonts->FindFamilyName(family, &index, &exists)) && exists)
            return family;
    }
    for (UINT32 index = 0; index < fonts->GetFontFamilyCount(); ++index)
        if (ComPtr<IDWriteFontFamily> family;
            SUCCEEDED(fonts->GetFontFamily(index, &family)) && has_emoji(*family.Get()))
            return family_name(*family.Get());
    return {};
}

class EmojiRenderer {
public:
    HRESULT draw(HDC device, const RECT& box, std::span<const ScreenCell> cells, ColorPair colors);

private:
    bool create_target();
    bool create_emoji_text_format();

    ComPtr<ID2D1DCRenderTarget> target_;
    ComPtr<IDWriteTextFormat> format_;
    int formatPitch_ = 0;
};

bool EmojiRenderer::create_target() {
    ComPtr<ID2D1Factory> factory;
    const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT, {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE}, kPixelsPerInch,
        kPixelsPerInch);
    if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory.GetAddressOf())) ||
        FAILED(factory->CreateDCRenderTarget(&properties, &target_)))
        return false;
    target_->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_CLEARTYPE);
    return true;
}

bool EmojiRenderer::create_emoji_text_format() {
    ComPtr<IDWriteFactory> factory;
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), &factory)))
        return false;
    ComPtr<IDWriteTextFormat> format;
    const std::wstring family = installed_emoji_family(*factory.Get());
    if (family.empty() ||
        FAILED(factory->CreateTextFormat(family.c_str(), nullptr, DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                         DWRITE_FONT_STRETCH_NORMAL, kEmojiSizePerPitch * row_pitch(), L"", &format)))
        return false;
    format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    format_ = format;
    formatPitch_ = row_pitch();
    return true;
}

HRESULT EmojiRenderer::draw(HDC device, const RECT& box, std::span<const ScreenCell> cells, ColorPair colors) {
    ComPtr<ID2D1SolidColorBrush> brush;
    if ((formatPitch_ != row_pitch() && !create_emoji_text_format()) || (!target_ && !create_target()) ||
        FAILED(target_->BindDC(device, &box)) || FAILED(target_->CreateSolidColorBrush(to_color_f(colors.fg), &brush)))
        return E_FAIL;
    target_->BeginDraw();
    target_->Clear(to_color_f(colors.bg));
    for (int offset = 0; offset < std::ssize(cells); offset += cells[offset].width) {
        const ScreenCell& cell = cells[offset];
        const D2D1_RECT_F place =
            D2D1::RectF(offset * column_width(), 0, (offset + cell.width) * column_width(), row_pitch());
        target_->DrawText(cell.text.data(), cell.text.size(), format_.Get(), place, brush.Get(),
                          D2D1_DRAW_TEXT_OPTIONS_ENABLE_COLOR_FONT);
    }
    const HRESULT result = target_->EndDraw();
    if (result == kTargetLost)
        target_.Reset();
    return result;
}

// Never destroyed: by the time that statics go, the graphics libraries may have gone before them.
EmojiRenderer& renderer() {
    static EmojiRenderer* const instance = std::make_unique<EmojiRenderer>().release();
    return *instance;
}

constexpr OptionAction kEmojiOptions[] = {{L"COLOREMOJI", &gColorEmoji}};
const Registration kOptionsRegistered(kEmojiOptions);

} // namespace

bool draw_emoji_cells(HDC device, const RECT& box, std::span<const ScreenCell> cells, ColorPair colors) {
    if (!gColorEmoji)
        return false;
    HRESULT result = renderer().draw(device, box, cells, colors);
    if (result == kTargetLost)
        result = renderer().draw(device, box, cells, colors);
    gColorEmoji = SUCCEEDED(result);
    return gColorEmoji;
}
