#include "screen/app/placement.h"

#include "StdLib/format.h"
#include "docstore/files/close.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/ini_file.h"
#include "macro/variables/system_variable.h"
#include "screen/app/instances.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kSection = L"SET";
constexpr int kNoPlace = -999;
constexpr int kCascadePixels = 30;
constexpr SIZE kConversionWindow{320, 240};
constexpr int kDefaultColumns = 76;
constexpr int kDefaultRows = 23;

// Beyond these, a number in the file is damage rather than a wish.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 256;
constexpr int kMaxCoordinate = 32767;

// A batch or conversion run neither reads the user's sizes nor shows the user's window, so it must not replace them.
bool gSizesAreUsers = false;

bool is_worth_keeping(SIZE size) {
    constexpr int kNarrowestRefused = 200;
    constexpr int kLowestKept = 80;
    return size.cx > kNarrowestRefused && size.cy >= kLowestKept;
}

SIZE full_screen() {
    return {GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
}

RECT rectangle_at(int x, int y, SIZE size) {
    return {x, y, x + size.cx, y + size.cy};
}

RECT window_rectangle() {
    RECT rectangle{};
    GetWindowRect(gMainWindow, &rectangle);
    return rectangle;
}

int on_screen(int position, int screenExtent) {
    return position >= screenExtent ? screenExtent / 2 : std::max(position, 0);
}

void set_number(IniFile& settings, std::wstring_view key, int value) {
    settings.set(kSection, key, std::to_wstring(value));
}

void store_window_place(IniFile& settings) {
    const RECT window = window_rectangle();
    const SIZE size{window.right - window.left, window.bottom - window.top};
    if (IsZoomed(gMainWindow) || !is_worth_keeping(size))
        return set_number(settings, L"WindowX", kNoPlace);
    set_number(settings, L"WindowX", on_screen(window.left, full_screen().cx));
    set_number(settings, L"WindowY", on_screen(window.top, full_screen().cy));
    set_number(settings, L"WindowW", size.cx);
    set_number(settings, L"WindowH", size.cy);
    set_number(settings, L"ScreenW", gScreenCols);
    set_number(settings, L"ScreenH", gTotalRows);
}

int var_WindowX() {
    return window_rectangle().left;
}

int var_WindowY() {
    return window_rectangle().top;
}

int var_WindowW() {
    return window_rectangle().right - var_WindowX() + 1;
}

int var_WindowH() {
    return window_rectangle().bottom - var_WindowY() + 1;
}

bool var_IsMaxWindow() {
    return IsZoomed(gMainWindow);
}

constexpr SysVarEntry kWindowVariables[] = {
    {L"WindowX", var_WindowX}, {L"WindowY", var_WindowY},         {L"WindowW", var_WindowW},
    {L"WindowH", var_WindowH}, {L"IsMaxWindow", var_IsMaxWindow},
};
const Registration kVariablesRegistered(kWindowVariables);

} // namespace

WindowPlace stored_window_place() {
    const SIZE screen = full_screen();
    if (gConvMode)
        return {rectangle_at((screen.cx - kConversionWindow.cx) / 2, (screen.cy - kConversionWindow.cy) / 2,
                             kConversionWindow)};
    const IniFile settings(gMainIniFile);
    const auto pixels = [&](std::wstring_view key) {
        return std::clamp(settings.get_int(kSection, key, 0), -kMaxCoordinate, kMaxCoordinate);
    };
    const SIZE size{pixels(L"WindowW"), pixels(L"WindowH")};
    if (!has_stored_window_place() || !is_worth_keeping(size))
        return {.rectangle = rectangle_at(0, 0, screen), .maximised = true};
    const int offset = gInstanceNdx > 1 ? kCascadePixels : 0;
    return {rectangle_at(pixels(L"WindowX") + offset, pixels(L"WindowY") + offset, size)};
}

bool has_stored_window_place() {
    return ini_get_int({kSection, L"WindowX"}, kNoPlace) != kNoPlace;
}

void load_cell_sizes() {
    if (gConvMode)
        return set_grid(kDefaultColumns, kDefaultRows);
    const IniFile settings(gMainIniFile);
    set_grid(settings.get_int(kSection, L"ScreenW", kDefaultColumns),
             settings.get_int(kSection, L"ScreenH", kDefaultRows));
    if (gBatchMode)
        return;
    gSizesAreUsers = true;
    const auto fontSize = [&](std::wstring_view key) {
        return std::clamp(settings.get_int(kSection, key, kDefaultFontSize), kMinFontSize, kMaxFontSize);
    };
    const int width = fontSize(L"FontSizeW");
    gUnscaledSizes = {.fontWidth = width, .fontHeight = fontSize(L"FontSizeH"), .cellWidth = round_up_to_even(width)};
    debug_trace(L"  Font_AdjustDPI ()\n");
    scale_cell_metrics();
}

void save_window_placement() {
    if (!gSizesAreUsers || gOnlyPseudoLeft)
        return;
    IniFile settings(gMainIniFile);
    store_window_place(settings);
    set_number(settings, L"FontSize", gUnscaledSizes.cellWidth);
    set_number(settings, L"FontSizeW", gUnscaledSizes.fontWidth);
    set_number(settings, L"FontSizeH", gUnscaledSizes.fontHeight);
    if (!settings.save())
        debug_trace(L"Cannot write %s\n", gMainIniFile);
}
