#include "screen/cells/display_settings.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/cells/grid.h"
#include "screen/panes/pane.h"

#include <algorithm>

WindowState gWindowState = WindowState::Normal;

namespace {

constexpr MessageKey kBadDisplay = L"Edit/SetDisplay";

constexpr int kLeastColumns = 20;
constexpr int kLeastRows = 10;
constexpr int kLeastCellSize = 8;
constexpr int kLargestCellSize = 512;

constexpr int kFontStep = 2;
constexpr int kSmallestSteppedFont = 10;
constexpr int kLargestSteppedFont = 64;

int line_gap_for(int cellHeight, int usualGap) {
    constexpr int kTallCell = 24;
    constexpr int kHeightPerGapPixel = 8;
    return cellHeight >= kTallCell ? cellHeight / kHeightPerGapPixel : usualGap;
}

void set_cell_size(int width, int height, int lineGap) {
    gFontWidth = width;
    gFontHeight = height;
    gCellWidth = round_up_to_even(width);
    gCellHeight = round_up_to_even(height);
    gLineGap = line_gap_for(gCellHeight, lineGap);
    create_fonts_for_cell_size();
}

// The window words

void restore_window() {
    ShowWindow(gMainWindow, SW_RESTORE);
    gWindowState = WindowState::Normal;
}

// Sizes the window so that the pane holds the grid. A narrower window may wrap the menu bar and the toolbars onto
// more lines, which takes rows away again, so the size is measured anew until it holds. Before start-up has ended
// the pane is not laid out yet, and the first layout takes the grid from the window.
void fit_window_to_grid(int columns, int rows) {
    constexpr int kTries = 4;
    RECT pane{};
    if (!gStartupComplete || !GetClientRect(gEditWindow, &pane))
        return;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        RECT frame;
        const int missingWidth = columns * column_width() - pane.right;
        const int missingHeight = rows * row_pitch() - pane.bottom;
        if ((missingWidth == 0 && missingHeight == 0) || !GetWindowRect(gMainWindow, &frame))
            return;
        SetWindowPos(gMainWindow, nullptr, 0, 0, frame.right - frame.left + missingWidth,
                     frame.bottom - frame.top + missingHeight, SWP_NOMOVE | SWP_NOZORDER);
        // A window that will grow no further, or a pane that does not follow it, ends the tries.
        const RECT before = pane;
        if (!GetClientRect(gEditWindow, &pane) || EqualRect(&before, &pane))
            return;
    }
}

void maximise_window() {
    if (std::exchange(gWindowState, WindowState::Maximised) != WindowState::Maximised)
        ShowWindow(gMainWindow, SW_MAXIMIZE);
}

void make_window_small() {
    constexpr int kColumns = 80;
    constexpr int kRows = 25;
    constexpr int kNarrowScreen = 640;
    constexpr int kNarrowScreenCell = 12;
    if (gWindowState == WindowState::Small)
        return;
    restore_window();
    gWindowState = WindowState::Small;
    if (GetSystemMetrics(SM_CXSCREEN) <= kNarrowScreen)
        set_cell_size(kNarrowScreenCell, kNarrowScreenCell, gLineGap);
    set_grid(kColumns, kRows);
    fit_window_to_grid(kColumns, kRows);
    layout_main_window();
}

struct WindowWord {
    std::wstring_view word;
    void (*apply)();
};

constexpr WindowWord kWindowWords[] = {
    {L"restore", restore_window},
    {L"minwindow", make_window_small},
    {L"maxwindow", maximise_window},
};

// The font words

struct FontWord {
    std::wstring_view word;
    int cellSize;
    int lineGap;
};

constexpr FontWord kFontWords[] = {
    {L"smallfont", 12, 0},
    {L"middlefon", 16, 2},
    {L"largefont", 20, 1},
    {L"xlargefon", 24, 1},
};

// As many cells of that size as cover the present grid.
VideoMode mode_of(const FontWord& font) {
    return {.columns = gScreenCols * gCellWidth / font.cellSize,
            .rows = gTotalRows * row_pitch() / (font.cellSize + line_gap_for(font.cellSize, font.lineGap)),
            .cellWidth = font.cellSize,
            .cellHeight = font.cellSize,
            .lineGap = font.lineGap};
}

template <class Row, std::size_t Count>
const Row* find_word(const Row (&rows)[Count], const OptionValue& value) {
    for (const Row& row : rows)
        if (value.word_count() == 1 && starts_with_ignoring_case(value.text, row.word))
            return &row;
    return nullptr;
}

// Numbers

// 0 leaves the choice to the program.
std::optional<int> display_number(std::wstring_view word) {
    if (word.empty() || word == L"*")
        return 0;
    const int number = eval_number(word).value_or(0);
    gErrorKey = {};
    if (number <= 0 && word.size() == 1)
        return {};
    return std::max(number, 0);
}

// COLUMNS ROWS [WIDTH [HEIGHT [FACE]]]. The face is accepted, but only the FONT option changes it.
std::optional<VideoMode> mode_of(const OptionValue& value) {
    VideoMode mode{.lineGap = gLineGap};
    if (value.word_count() == 1)
        return mode;
    int token = 2;
    for (int* field : {&mode.columns, &mode.rows, &mode.cellWidth, &mode.cellHeight}) {
        const std::optional<int> number = display_number(value.args.token(token++));
        if (!number)
            return {};
        *field = *number;
    }
    return mode;
}

VideoMode with_least_sizes(VideoMode mode) {
    mode.columns = std::max(mode.columns, kLeastColumns);
    mode.rows = std::max(mode.rows, kLeastRows);
    if (mode.cellWidth < kLeastCellSize)
        mode.cellWidth = gFontWidth;
    if (mode.cellHeight < kLeastCellSize)
        mode.cellHeight = mode.cellHeight == 0 ? gFontWidth : gFontHeight;
    return mode;
}

void set_display(const OptionValue& value) {
    gInfoKey = {};
    if (const WindowWord* window = find_word(kWindowWords, value)) {
        if (!gBatchMode)
            window->apply();
        return;
    }
    const FontWord* font = find_word(kFontWords, value);
    const std::optional<VideoMode> mode = font ? mode_of(*font) : mode_of(value);
    if (value.word_count() < 1 || !mode)
        return void(gErrorKey = kBadDisplay);
    debug_output(L"set_display () => set_vmode (&vm)\n");
    if (!set_vmode(with_least_sizes(*mode)))
        return void(gErrorKey = kBadDisplay);
    // Each pane's grid is what its share of the window holds.
    if (gSplitMode != SplitMode::None) {
        debug_output(L"set_display () => set_vmode (&CurVMode)\n");
        layout_main_window();
    }
}

void apply_unscaled_sizes() {
    scale_cell_metrics();
    set_cell_size(gFontWidth, gFontHeight, gLineGap);
    layout_main_window();
    if (gScreenReflow == 1 && gCurrentDocument)
        rewrap_visible_lines(*gCurrentDocument);
}

void step_font_width(int step) {
    gUnscaledSizes.fontWidth += step;
    gUnscaledSizes.cellWidth += step;
}

void cmd_font_larger() {
    if (gFontWidth + kFontStep <= kLargestSteppedFont)
        step_font_width(kFontStep);
    if (gFontHeight + kFontStep <= kLargestSteppedFont)
        gUnscaledSizes.fontHeight += kFontStep;
    apply_unscaled_sizes();
}

void cmd_font_smaller() {
    if (gUnscaledSizes.fontWidth - kFontStep >= kSmallestSteppedFont)
        step_font_width(-kFontStep);
    if (gUnscaledSizes.fontHeight - kFontStep >= kSmallestSteppedFont)
        gUnscaledSizes.fontHeight -= kFontStep;
    apply_unscaled_sizes();
}

void set_font(const OptionValue& value) {
    debug_output(L"set font => Font_SetUserFont ()\n");
    create_fonts_for_cell_size(value.text);
}

constexpr CommandEntry kFontCommands[] = {
    {L"font.larger", cmd_font_larger},
    {L"font.smaller", cmd_font_smaller},
};
const Registration kCommandsRegistered(kFontCommands);

constexpr OptionAction kDisplayOptions[] = {
    {L"DISPLAY", set_display},
    {L"FONT", set_font},
};
const Registration kOptionsRegistered(kDisplayOptions);

} // namespace

bool set_vmode(const VideoMode& mode) {
    if (gBatchMode)
        return true;
    if (mode.columns > kMaxScreenCols || mode.rows > kMaxScreenRows ||
        std::max(mode.cellWidth, mode.cellHeight) > kLargestCellSize)
        return false;
    set_cell_size(mode.cellWidth, mode.cellHeight, mode.lineGap);
    set_grid(mode.columns, mode.rows);
    // Restoring the window lays it out, which takes the grid from its old size.
    const int columns = gScreenCols;
    const int rows = gTotalRows;
    if (gWindowState == WindowState::Maximised) {
        if (!IsZoomed(gMainWindow))
            ShowWindow(gMainWindow, SW_MAXIMIZE);
        layout_main_window();
    } else {
        if (IsZoomed(gMainWindow) || IsIconic(gMainWindow))
            ShowWindow(gMainWindow, SW_RESTORE);
        // A window of its own size takes the size of the grid, so that no row hides below it, the command line
        // least of all. A maximised or split one keeps its size, and its grid is what it holds.
        if (gSplitMode == SplitMode::None && !IsIconic(gMainWindow)) {
            fit_window_to_grid(columns, rows);
            layout_main_window();
        }
    }
    if (gScreenReflow == 1 && gCurrentDocument)
        rewrap_visible_lines(*gCurrentDocument);
    if (gCurrentDocument)
        settle_cursor();
    return true;
}

void init_screen() {
    if (RECT area; !gBatchMode && GetClientRect(gMainWindow, &area))
        layout_edit_area(area);
}
