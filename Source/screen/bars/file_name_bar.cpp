#include "screen/bars/file_name_bar.h"

#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"
#include "output/services.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"

#include <commctrl.h>

#include <array>
#include <string>

HWND gFileNameBar = nullptr;

namespace {

constexpr wchar_t kBarClass[] = L"FnameBar";
constexpr int kBarHeight = 33;
constexpr int kButtonInset = 4;
constexpr int kButtonGap = 5;
constexpr int kFontHeight = 12;
constexpr int kTooltipWidth = 200;
constexpr wchar_t kModifiedMark[] = L" *";

enum Piece { LeftEdge, Middle, RightEdge, LeftButton, RightButton, UpButton, CloseButton, kPieceCount };
constexpr std::array<std::wstring_view, kPieceCount> kSkinFiles = {
    L"fname1.bmp", L"fname2.bmp", L"fname3.bmp", L"left.bmp", L"right.bmp", L"up.bmp", L"close.bmp"};

struct Skin {
    std::array<GdiObject<HBITMAP>, kPieceCount> bitmaps;
    std::array<SIZE, kPieceCount> sizes{};
};

struct Button {
    Piece piece;
    int left = -1; // -1 while it is not shown
};

struct BarState {
    std::optional<Skin> skin;
    GdiObject<HFONT> boldFont;
    GdiObject<HFONT> normalFont;
    HWND tooltip = nullptr;
    int toolCount = 0;
    std::vector<Document*> documents; // of the tabs, as last painted
    TabLayout layout;
    int firstShown = 0;
    int clickedTabLeft = 0; // of the tab last clicked, for the context menu that a right click opens there
    std::array<Button, 4> buttons{{{UpButton}, {LeftButton}, {RightButton}, {CloseButton}}};
    std::wstring lookShown; // what the tabs said when they were last painted
    const Document* currentShown = nullptr;
};

BarState gBar;

int bar_height() {
    return scale_for_dpi(kBarHeight);
}

// The skin lies in the program folder, whatever folder is current.
std::optional<Skin> load_skin() {
    Skin skin;
    for (int piece = 0; piece < kPieceCount; ++piece) {
        const std::wstring file = program_path(concat(L"skin\\", kSkinFiles[piece]));
        skin.bitmaps[piece].reset(static_cast<HBITMAP>(
            LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (!skin.bitmaps[piece] || !GetObjectW(skin.bitmaps[piece].get(), sizeof info, &info))
            return std::nullopt;
        skin.sizes[piece] = {info.bmWidth, info.bmHeight};
    }
    return skin;
}

GdiObject<HFONT> tab_font(int weight) {
    return GdiObject<HFONT>(CreateFontW(-scale_for_dpi(kFontHeight), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                        DEFAULT_PITCH, L"Times New Roman"));
}

std::wstring tab_name(const Document& document) {
    return concat(file_name_of(document.fileName), document.modified ? kModifiedMark : L"");
}

bool is_listing(const Document& document) {
    return is_directory_listing(document);
}

int button_size() {
    return bar_height() - scale_for_dpi(kButtonInset);
}

int button_pitch() {
    return button_size() + scale_for_dpi(kButtonGap);
}

int reserved_width() {
    return button_pitch() * (gCurrentDocument && is_listing(*gCurrentDocument) ? 2 : 1);
}

int text_width(HDC device, HFONT font, std::wstring_view text) {
    const Selection selected(device, font);
    SIZE size{};
    GetTextExtentPoint32W(device, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TabPieces scaled_pieces() {
    if (!gBar.skin)
        return {};
    const auto& sizes = gBar.skin->sizes;
    return {scale_for_dpi(sizes[LeftEdge].cx), scale_for_dpi(sizes[Middle].cx), scale_for_dpi(sizes[RightEdge].cx)};
}

std::vector<int> name_widths(HDC device) {
    std::vector<int> widths;
    for (const Document* document : gBar.documents)
        widths.push_back(text_width(device, gBar.boldFont.get(), tab_name(*document)));
    return widths;
}

int current_index() {
    for (int index = 0; index < std::ssize(gBar.documents); ++index)
        if (gBar.documents[index] == gCurrentDocument)
            return index;
    return -1;
}

void draw_piece(HDC device, HDC source, Piece piece, int x, int y, int width, int height, DWORD operation) {
    const Selection selected(source, gBar.skin->bitmaps[piece].get());
    const SIZE size = gBar.skin->sizes[piece];
    StretchBlt(device, x, y, width, height, source, 0, 0, size.cx, size.cy, operation);
}

void draw_tab(HDC device, HDC source, const TabLayout::Tab& tab) {
    const int height = bar_height();
    if (!gBar.skin) {
        RECT shape{tab.left + 1, height / 5, tab.left + tab.width - 1, height};
        FillRect(device, &shape, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(device, &shape, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    const TabPieces pieces = scaled_pieces();
    draw_piece(device, source, LeftEdge, tab.left, 0, pieces.leftEdge, height, SRCCOPY);
    int x = tab.left + pieces.leftEdge;
    for (; x + pieces.middle + pieces.rightEdge <= tab.left + tab.width; x += pieces.middle)
        draw_piece(device, source, Middle, x, 0, pieces.middle, height, SRCCOPY);
    draw_piece(device, source, RightEdge, x, 0, pieces.rightEdge, height, SRCCOPY);
}

COLORREF name_color(const Document& document) {
    if (is_read_only(document))
        return GetSysColor(COLOR_HOTLIGHT);
    return GetSysColor(&document == gCurrentDocument ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

void add_tool(const RECT& area, const std::wstring& text) {
    if (!gBar.tooltip)
        return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = gFileNameBar;
    tool.uId = static_cast<UINT_PTR>(gBar.toolCount++);
    tool.rect = area;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(gBar.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void remove_tools() {
    for (; gBar.toolCount > 0; --gBar.toolCount) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = gFileNameBar;
        tool.uId = static_cast<UINT_PTR>(gBar.toolCount - 1);
        SendMessageW(gBar.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// A "\r\n" written in the message file breaks the line.
std::wstring tip_text(std::wstring_view key) {
    return replace_all(get_message_text(key), L"\\r\\n", L"  \n");
}

std::wstring_view tip_key(Piece piece) {
    switch (piece) {
    case UpButton: return L"Fname/TipsUp";
    case LeftButton: return L"Fname/TipsLeft";
    case RightButton: return L"Fname/TipsRight";
    default: return L"Fname/TipsClose";
    }
}

void place_buttons(int width) {
    const int pitch = button_pitch();
    const bool listing = gCurrentDocument && is_listing(*gCurrentDocument);
    const bool overflow = gBar.layout.overflow;
    for (Button& button : gBar.buttons) {
        switch (button.piece) {
        case UpButton: button.left = listing ? width - (overflow ? 4 : 2) * pitch : -1; break;
        case LeftButton: button.left = overflow ? width - 3 * pitch : -1; break;
        case RightButton: button.left = overflow ? width - 2 * pitch : -1; break;
        default: button.left = width - pitch; break;
        }
    }
}

void draw_buttons(HDC device, HDC source) {
    const int size = button_size();
    for (const Button& button : gBar.buttons) {
        if (button.left < 0)
            continue;
        if (gBar.skin)
            draw_piece(device, source, button.piece, button.left, 2, size, size, SRCAND);
        else
            DrawFrameControl(device, std::array{RECT{button.left, 2, button.left + size, 2 + size}}.data(), DFC_CAPTION,
                             button.piece == CloseButton ? DFCS_CAPTIONCLOSE : DFCS_FLAT);
        add_tool({button.left, 0, button.left + bar_height(), bar_height()}, tip_text(tip_key(button.piece)));
    }
}

void draw_names(HDC device) {
    SetBkMode(device, TRANSPARENT);
    const int top = bar_height() / 5;
    for (int index = 0; index < std::ssize(gBar.documents); ++index) {
        const TabLayout::Tab& tab = gBar.layout.tabs[index];
        if (tab.width == 0)
            continue;
        const Document& document = *gBar.documents[index];
        const std::wstring name = tab_name(document);
        const Selection font(device, &document == gCurrentDocument ? gBar.boldFont.get() : gBar.normalFont.get());
        SetTextColor(device, name_color(document));
        RECT area{tab.left, top, tab.left + tab.width, bar_height()};
        DrawTextW(device, name.c_str(), static_cast<int>(name.size()), &area,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        add_tool({tab.left, 0, tab.left + tab.width, bar_height()}, document.fileName);
    }
}

void paint(HWND window) {
    PAINTSTRUCT paint;
    const HDC device = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(device, &client, GetSysColorBrush(COLOR_MENU));
    remove_tools();
    gBar.documents = open_documents();
    const std::vector<int> widths = name_widths(device);
    gBar.layout = lay_out_tabs(widths, gBar.firstShown, current_index(), client.right, reserved_width(),
                               2 * button_pitch(), scaled_pieces());
    const MemoryDc source(CreateCompatibleDC(device));
    for (const TabLayout::Tab& tab : gBar.layout.tabs)
        if (tab.width > 0)
            draw_tab(device, source.get(), tab);
    draw_names(device);
    place_buttons(client.right);
    draw_buttons(device, source.get());
    EndPaint(window, &paint);
}

bool in_button(Piece piece, int x) {
    for (const Button& button : gBar.buttons)
        if (button.piece == piece && button.left >= 0 && x >= button.left && x < button.left + bar_height())
            return true;
    return false;
}

int button_left(Piece piece) {
    for (const Button& button : gBar.buttons)
        if (button.piece == piece)
            return button.left;
    return -1;
}

void show_tabs_from(int firstShown) {
    gBar.firstShown = std::clamp(firstShown, 0, std::max<int>(std::ssize(gBar.documents) - 1, 0));
    InvalidateRect(gFileNameBar, nullptr, FALSE);
}

void switch_to_tab(int x) {
    for (int index = gBar.firstShown; index < std::ssize(gBar.layout.tabs); ++index) {
        const TabLayout::Tab& tab = gBar.layout.tabs[index];
        if (tab.width == 0 || x < tab.left || x > tab.left + tab.width)
            continue;
        gBar.clickedTabLeft = tab.left;
        Document* document = gBar.documents[index];
        if (!is_open(document) || document == gCurrentDocument)
            return;
        gLastDocument = gCurrentDocument;
        activate_document(*document);
        close_markdown_preview();
        show_pending_message();
        return;
    }
}

void on_click(int x, bool ctrl) {
    gCurrentKey = gPreviousKey = kKeyNull;
    if (in_button(CloseButton, x)) {
        if (ctrl && gCurrentDocument)
            gCurrentDocument->modified = false;
        execute_menu_macro(MacroText(L"[q]"));
    } else if (gCurrentDocument && is_listing(*gCurrentDocument) && in_button(UpButton, x)) {
        execute_menu_macro(MacroText(L"[dir.up]"));
    } else if (gBar.layout.overflow && button_left(RightButton) >= 0 && x >= button_left(RightButton)) {
        show_tabs_from(gBar.firstShown + 1);
    } else if (gBar.layout.overflow && button_left(LeftButton) >= 0 && x >= button_left(LeftButton)) {
        show_tabs_from(gBar.firstShown - 1);
    } else {
        switch_to_tab(x);
    }
    SetFocus(gMainWindow);
}

void on_right_click(int x) {
    if (in_button(CloseButton, x)) {
        ShowWindow(gFileNameBar, SW_HIDE);
        return layout_main_window();
    }
    on_click(x, false);
    // Just below the names, at the clicked tab's left edge.
    POINT point{gBar.clickedTabLeft, bar_height() + bar_height() / 5};
    ClientToScreen(gFileNameBar, &point);
    const ScopedValue atTab(gPopupMousePoint, point);
    execute_menu_macro(MacroText(L"[popupmenu file.pop]"));
}

bool accepts_clicks() {
    return gStartupComplete && !gExitDone && gCurrentDocument && !gInExecuteKey;
}

LRESULT CALLBACK file_name_bar_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (accepts_clicks())
            on_click(static_cast<short>(LOWORD(lParam)), (wParam & MK_CONTROL) != 0);
        return 0;
    case WM_RBUTTONDOWN:
        if (accepts_clicks())
            on_right_click(static_cast<short>(LOWORD(lParam)));
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void make_tooltip() {
    gBar.tooltip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, gFileNameBar, nullptr, gInstance, nullptr);
    if (gBar.tooltip)
        SendMessageW(gBar.tooltip, TTM_SETMAXTIPWIDTH, 0, scale_for_dpi(kTooltipWidth));
}

// What each tab shows, so that a key that changes none of it leaves the bar alone.
std::wstring tabs_look() {
    std::wstring look;
    for (const Document* document : open_documents())
        look += concat(document->fileName, document->modified ? L"*" : L"", is_read_only(*document) ? L"r" : L"",
                       document == gCurrentDocument ? L"<" : L"", L"\n");
    return look;
}

void bring_current_tab_into_view() {
    RECT client{};
    if (!GetClientRect(gFileNameBar, &client))
        return;
    const WindowDc device(gFileNameBar);
    gBar.documents = open_documents();
    gBar.firstShown = first_tab_showing(name_widths(device.get()), gBar.firstShown, current_index(), client.right,
                                        reserved_width(), 2 * button_pitch(), scaled_pieces());
}

// OFF hides the bar; any other value shows it.
void set_file_name_bar(const OptionValue& value) {
    if (!gFileNameBar)
        return;
    ShowWindow(gFileNameBar, value.word != Switch::Off ? SW_SHOWNA : SW_HIDE);
    layout_main_window();
}

constexpr OptionAction kBarOptions[] = {{L"FILENAMEBAR", set_file_name_bar}};
const Registration kOptionsRegistered(kBarOptions);

// Whether the program has the bar at all, shown or hidden.
constexpr SysVarEntry kBarVariables[] = {{L"Navigator", +[] { return gFileNameBar != nullptr; }}};
const Registration kVariablesRegistered(kBarVariables);

} // namespace

void create_file_name_bar(HWND mainWindow) {
    const WNDCLASSW windowClass{.style = CS_OWNDC,
                                .lpfnWndProc = file_name_bar_proc,
                                .hInstance = gInstance,
                                .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                                .hbrBackground = GetSysColorBrush(COLOR_MENU),
                                .lpszClassName = kBarClass};
    RegisterClassW(&windowClass);
    gFileNameBar = CreateWindowW(kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, bar_height(),
                                 mainWindow, nullptr, gInstance, nullptr);
    if (!gFileNameBar)
        return;
    gBar.boldFont = tab_font(FW_BOLD);
    gBar.normalFont = tab_font(FW_NORMAL);
    gBar.skin = load_skin();
    if (!gBar.skin)
        return show_status_text(get_message_text(L"Fname/NoSkin"));
    make_tooltip();
}

bool file_name_bar_shown() {
    return gFileNameBar && IsWindowVisible(gFileNameBar);
}

RECT place_file_name_bar(RECT area) {
    if (!file_name_bar_shown() || IsIconic(gMainWindow))
        return area;
    const int height = std::min<int>(bar_height(), std::max<int>(area.bottom - area.top, 0));
    MoveWindow(gFileNameBar, area.left, area.top, area.right - area.left, height, TRUE);
    area.top += height;
    return area;
}

void invalidate_file_name_bar() {
    if (!file_name_bar_shown())
        return;
    std::wstring look = tabs_look();
    if (look == gBar.lookShown)
        return;
    gBar.lookShown = std::move(look);
    if (std::exchange(gBar.currentShown, gCurrentDocument) != gCurrentDocument)
        bring_current_tab_into_view();
    InvalidateRect(gFileNameBar, nullptr, FALSE);
}

namespace {

// Tabs from firstShown on, each drawn while its right edge stays within the limit.
TabLayout lay_out_tabs_within(const std::vector<int>& nameWidths, int firstShown, int current, int limit,
                              const TabPieces& pieces) {
    TabLayout layout;
    layout.tabs.resize(nameWidths.size());
    layout.currentFits = false;
    int x = 0;
    for (int index = std::max(firstShown, 0); index < std::ssize(nameWidths); ++index) {
        const int middles = std::max(nameWidths[index] / pieces.middle, 1) * pieces.middle;
        const int width = pieces.leftEdge + middles + pieces.rightEdge;
        if (x + width > limit) {
            layout.overflow = true;
            break;
        }
        layout.tabs[index] = {x, width};
        layout.currentFits |= index == current;
        x += width;
    }
    layout.overflow |= firstShown > 0;
    return layout;
}

} // namespace

// When not all tabs fit, the scroll buttons take room of their own.
TabLayout lay_out_tabs(const std::vector<int>& nameWidths, int firstShown, int current, int barWidth, int reserved,
                       int scrollRoom, const TabPieces& pieces) {
    const TabLayout layout = lay_out_tabs_within(nameWidths, firstShown, current, barWidth - reserved, pieces);
    if (!layout.overflow)
        return layout;
    TabLayout narrower = lay_out_tabs_within(nameWidths, firstShown, current, barWidth - reserved - scrollRoom, pieces);
    narrower.overflow = true;
    return narrower;
}

int first_tab_showing(const std::vector<int>& nameWidths, int firstShown, int current, int barWidth, int reserved,
                      int scrollRoom, const TabPieces& pieces) {
    if (current < 0 || current >= std::ssize(nameWidths))
        return firstShown;
    int first = std::min(firstShown, current);
    while (first < current &&
           !lay_out_tabs(nameWidths, first, current, barWidth, reserved, scrollRoom, pieces).currentFits)
        ++first;
    return first;
}
