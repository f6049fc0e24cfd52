// The status bar's window and its parts. What they say is in status_texts.cpp.
#include "screen/bars/status_bar.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/text_scan.h"
#include "macro/options/option.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"

#include <commctrl.h>

#include <array>
#include <numeric>

HWND gStatusBar = nullptr;
StatusWidths gStatusWidths;

namespace {

// A last part without width follows those that have texts.
constexpr int kPartCount = 7;
constexpr StatusWidths kUnscaledWidths{125, 115, 150, 50, 200};
constexpr int kMarginsInset = 80;
constexpr int kLeastMarginsWidth = 120;
constexpr int kMaxPartWidth = 10000;

std::array<std::wstring, kPartCount> gPartTexts;

void set_status_bar_parts(int barWidth) {
    const auto& [character, encoding, position, typingMode, reference] = gStatusWidths;
    const int margins = std::max(reference - scale_for_dpi(kMarginsInset), scale_for_dpi(kLeastMarginsWidth));
    std::array<int, kPartCount> edges{0, character, encoding, position, typingMode, margins, 0};
    edges.front() = barWidth - std::accumulate(edges.begin(), edges.end(), 0);
    std::partial_sum(edges.begin(), edges.end(), edges.begin());
    SendMessageW(gStatusBar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

// The fifth number would be the margins' part, which follows from the sixth. One that is left out stays as it is.
void set_status_widths(const OptionValue& value) {
    const std::vector<std::wstring> numbers = scan_command_args(value.text, L"%d,%d,%d,%d,%d,%d");
    auto& [character, encoding, position, typingMode, reference] = gStatusWidths;
    int margins = 0;
    auto number = numbers.begin();
    for (int* width : {&character, &encoding, &position, &typingMode, &margins, &reference})
        if (const std::wstring& text = *number++; !text.empty())
            *width = std::clamp(to_int(text), 0, kMaxPartWidth);
    place_status_bar();
}

constexpr OptionAction kStatusBarOptions[] = {{L"STATUSBAR", set_status_widths}};
const Registration kOptionsRegistered(kStatusBarOptions);

} // namespace

void create_status_bar(HWND mainWindow) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    gStatusBar = CreateWindowW(STATUSCLASSNAMEW, L"Ready", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                               mainWindow, nullptr, gInstance, nullptr);
    const auto& [character, encoding, position, typingMode, reference] = kUnscaledWidths;
    gStatusWidths = {scale_for_dpi(character), scale_for_dpi(encoding), scale_for_dpi(position),
                     scale_for_dpi(typingMode), reference};
    place_status_bar();
}

int place_status_bar() {
    if (!gStatusBar)
        return 0;
    // It finds its own place along the parent's edge.
    SendMessageW(gStatusBar, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(gStatusBar, &bar);
    set_status_bar_parts(bar.right - bar.left);
    return bar.bottom - bar.top;
}

void set_status_part(StatusPart part, std::wstring_view text) {
    std::wstring& shown = gPartTexts[static_cast<int>(part)];
    if (!gStatusBar || shown == text)
        return;
    shown = text;
    SendMessageW(gStatusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(shown.c_str()));
    // A command that reports its progress here lets no paint message through.
    if (part == StatusPart::Message)
        UpdateWindow(gStatusBar);
}
