#include "output/web/side_show.h"

#include "StdLib/file.h"
#include "StdLib/process.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/system_variable.h"
#include "output/web/markdown_preview.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/bars/art_ids.h"
#include "screen/cells/cell_metrics.h"
#include "screen/panes/pane.h"

#include <commctrl.h>

#include <algorithm>

std::vector<std::unique_ptr<SideShowPage>> gSideShowPages;
SideShowPage* gCurrentSideShowPage = nullptr;
bool gSideShowExists = false;
bool gSideShowOpen = false;

namespace {

constexpr wchar_t kWindowClass[] = L"WndClass_EmbeddedWB";
constexpr int kTabHeight = 32;
constexpr int kFontHeight = 18;
constexpr int kCloseMark = 0;
constexpr std::wstring_view kWriteAheadTitle = L"WriteAhead";
// The address of the writing-assistant page. Empty opens nothing.
constexpr IniKey kWriteAheadAddress{L"SET", L"WriteAheadAddress"};

enum PanelCommand { kGoBack = 1, kGoForward = 2, kRefresh = 3, kPageToText = 4 };

HWND gSideShowWindow = nullptr;
HWND gSideShowTabs = nullptr;
GdiObject<HFONT> gPanelFont;
HIMAGELIST gTabImages = nullptr;
int gSideShowTabCount = 0;

RECT panel_client() {
    RECT client{};
    GetClientRect(gSideShowWindow, &client);
    return client;
}

// The browser's place is in its host window's pixels: the host itself begins under the tab strip.
void place_page(SideShowPage& page) {
    const RECT client = panel_client();
    const int top = side_show_tab_height();
    const int height = std::max(0, static_cast<int>(client.bottom) - top);
    SetWindowPos(page.host.get(), HWND_TOP, 0, top, client.right, height, SWP_SHOWWINDOW);
    page.browser->set_rect({0, 0, client.right, height});
}

void insert_tab(const SideShowPage& page) {
    std::wstring title = page.title;
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = title.data();
    item.iImage = kCloseMark;
    SendMessageW(gSideShowTabs, TCM_INSERTITEMW, page.tabIndex, reinterpret_cast<LPARAM>(&item));
}

void select_side_show_page(SideShowPage& page) {
    place_page(page);
    SendMessageW(gSideShowTabs, TCM_SETCURSEL, page.tabIndex, 0);
    SendMessageW(gSideShowTabs, TCM_SETCURFOCUS, page.tabIndex, 0);
}

SideShowPage& create_side_show_page(std::wstring_view title) {
    auto page = std::make_unique<SideShowPage>();
    const RECT client = panel_client();
    const int top = side_show_tab_height();
    page->host.reset(CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, top, client.right,
                                     std::max(0, static_cast<int>(client.bottom) - top), gSideShowWindow, nullptr,
                                     gInstance, nullptr));
    page->title = title;
    page->browser = gMakePageBrowser(page->host.get());
    page->tabIndex = gSideShowTabCount++;
    insert_tab(*page);
    gSideShowPages.push_back(std::move(page));
    return *gSideShowPages.back();
}

void make_tab_strip(HWND panel) {
    const RECT client = [&] {
        RECT area{};
        GetClientRect(panel, &area);
        return area;
    }();
    gPanelFont.reset(CreateFontW(scale_for_dpi(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_MODERN, L"Segoe UI"));
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    gSideShowTabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, 0,
                                    0, client.right, side_show_tab_height(), panel, nullptr, gInstance, nullptr);
    SendMessageW(gSideShowTabs, WM_SETFONT, reinterpret_cast<WPARAM>(gPanelFont.get()), FALSE);
    gTabImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
    if (const HICON close = static_cast<HICON>(
            LoadImageW(gInstance, MAKEINTRESOURCEW(IDI_CLOSE_TAB), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR))) {
        ImageList_AddIcon(gTabImages, close);
        DestroyIcon(close);
    }
    SendMessageW(gSideShowTabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(gTabImages));
}

void act_on_tab(int tab, bool onCloseMark) {
    if (tab < 0 || tab >= std::ssize(gSideShowPages))
        return;
    SideShowPage& page = *gSideShowPages[tab];
    if (onCloseMark)
        close_side_show_page(page);
    else
        switch_side_show_page(page);
}

// A click on a tab: on its close mark it closes the page, elsewhere it shows it. A tab's index is its page's place
// in the list. That waits until the tab strip has done with the click, and the keys then go back to the text.
void on_tab_click(const NMHDR& notice) {
    if (notice.hwndFrom != gSideShowTabs || notice.code != NM_CLICK)
        return;
    TCHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(gSideShowTabs, &hit.pt);
    const auto tab = static_cast<int>(SendMessageW(gSideShowTabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const bool onCloseMark = (hit.flags & TCHT_ONITEMICON) != 0;
    when_idle([tab, onCloseMark] {
        act_on_tab(tab, onCloseMark);
        SetFocus(gMainWindow);
    });
}

// The outside program reads the page as UTF-8 from the first file and leaves its result in the second.
void page_to_text() {
    const std::optional<std::wstring> body = gCurrentSideShowPage->browser->body_html();
    if (!body)
        return;
    wchar_t source[MAX_PATH] = {};
    wchar_t result[MAX_PATH] = {};
    if (!GetTempFileNameW(gTempDir.c_str(), L"", 0, source) || !GetTempFileNameW(gTempDir.c_str(), L"", 0, result))
        return;
    DeleteFileW(result);
    if (!replace_file(source, encode(replace_all(*body, L"\n", L"\r\n"), kCodePageUtf8)))
        return;
    const std::optional<std::wstring> program = find_program(L"pagewisp.exe", {gProgramDir});
    if (!program)
        return;
    const StartOptions options{.workingFolder = gProgramDir, .show = SW_HIDE};
    const KernelHandle process = start_program(*program, {source, result}, options);
    if (process)
        (void)wait_for_exit_answering(process);
    DeleteFileW(source);
    open_reference_page(result);
}

void on_panel_command(int command) {
    if (!gCurrentSideShowPage)
        return;
    PageBrowser& browser = *gCurrentSideShowPage->browser;
    switch (command) {
    case kGoBack: browser.step(PageBrowser::Step::Back); break;
    case kGoForward: browser.step(PageBrowser::Step::Forward); break;
    case kRefresh: browser.step(PageBrowser::Step::Refresh); break;
    case kPageToText: page_to_text(); break;
    default: break;
    }
}

LRESULT CALLBACK side_show_wnd_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: make_tab_strip(window); break;
    case WM_NOTIFY: on_tab_click(*reinterpret_cast<const NMHDR*>(lParam)); break;
    case WM_COMMAND: on_panel_command(LOWORD(wParam)); break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void split_for_panel() {
    (void)call_command(L"split screen");
}

void zoom_editor() {
    (void)call_command(L"zoom window");
}

void cmd_sideshow_show() {
    if (!gSideShowExists || gSideShowOpen)
        return;
    split_for_panel();
    ShowWindow(gSideShowWindow, SW_SHOW);
    gSideShowOpen = true;
}

// The preview lives only in the panel, so hiding the panel ends it too: else Ctrl+M, seeing it open, would only hide
// what is already hidden.
void cmd_sideshow_hide() {
    if (!gSideShowExists || !gSideShowOpen)
        return;
    if (markdown_preview_open())
        close_markdown_preview();
    else
        hide_side_show_panel();
}

// Hidden first, so that no flag is left up and no pane stays split for a panel that is gone.
void cmd_sideshow_closeall() {
    if (!gSideShowExists)
        return;
    close_markdown_preview();
    cmd_sideshow_hide();
    destroy_side_show_window();
}

void cmd_writeahead() {
    const std::wstring address = ini_get_string(kWriteAheadAddress);
    if (!gSideShowExists || address.empty())
        return;
    gSideShowOpen = true;
    split_for_panel();
    show_side_show_window();
    if (SideShowPage* const page = open_side_show_tab(kWriteAheadTitle)) {
        page->browser->set_zoom(side_show_zoom_percent());
        page->browser->navigate(address);
    }
}

std::wstring var_CurSideShowTab() {
    return gCurrentSideShowPage ? gCurrentSideShowPage->title : std::wstring();
}

constexpr CommandEntry kSideShowCommands[] = {
    {L"sideshow.show", cmd_sideshow_show},
    {L"sideshow.hide", cmd_sideshow_hide},
    {L"sideshow.closeall", cmd_sideshow_closeall},
    {L"writeahead", cmd_writeahead},
};
const Registration kCommandsRegistered(kSideShowCommands);

constexpr SysVarEntry kSideShowVariables[] = {
    {L"IsSideShowOpen", &gSideShowOpen},
    {L"CurSideShowTab", var_CurSideShowTab},
};
const Registration kVariablesRegistered(kSideShowVariables);

} // namespace

HWND side_show_window() {
    return gSideShowWindow;
}

int side_show_tab_height() {
    return scale_for_dpi(kTabHeight);
}

int side_show_zoom_percent() {
    return 100 * (gDpiPercent / 100);
}

void create_side_show_window() {
    if (gSideShowExists)
        return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = side_show_wnd_proc;
    windowClass.hInstance = gInstance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    gSideShowWindow = CreateWindowExW(0, kWindowClass, L"Web Previewer", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                                      scale_for_dpi(800), scale_for_dpi(100), gMainWindow, nullptr, gInstance, nullptr);
    if (!gSideShowWindow)
        return;
    ShowWindow(gSideShowWindow, SW_HIDE);
    gSideShowExists = true;
}

void destroy_side_show_window() {
    gCurrentSideShowPage = nullptr;
    gSideShowPages.clear();
    gSideShowTabCount = 0;
    if (gSideShowWindow)
        DestroyWindow(gSideShowWindow);
    gSideShowWindow = gSideShowTabs = nullptr;
    if (gTabImages)
        ImageList_Destroy(std::exchange(gTabImages, nullptr));
    gPanelFont.reset();
    gSideShowExists = gSideShowOpen = false;
}

void show_side_show_window() {
    if (!gSideShowExists || !gSideShowOpen)
        return;
    const EditPane* const pane = other_pane() ? &second_pane() : &first_pane();
    const RECT place = pane->place;
    SetWindowPos(gSideShowWindow, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW);
    const RECT client = panel_client();
    SetWindowPos(gSideShowTabs, nullptr, 0, 0, client.right, side_show_tab_height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    SendMessageW(gSideShowTabs, TCM_DELETEALLITEMS, 0, 0);
    for (const auto& page : gSideShowPages)
        insert_tab(*page);
    if (gCurrentSideShowPage)
        select_side_show_page(*gCurrentSideShowPage);
}

SideShowPage* find_side_show_tab(std::wstring_view title) {
    const auto found = std::ranges::find(gSideShowPages, title, &SideShowPage::title);
    return found == gSideShowPages.end() ? nullptr : found->get();
}

SideShowPage* open_side_show_tab(std::wstring_view title) {
    if (!gSideShowExists)
        return nullptr;
    SideShowPage* page = find_side_show_tab(title);
    if (!page)
        page = &create_side_show_page(title);
    if (gCurrentSideShowPage && gCurrentSideShowPage != page)
        ShowWindow(gCurrentSideShowPage->host.get(), SW_HIDE);
    gCurrentSideShowPage = page;
    select_side_show_page(*page);
    return page;
}

void open_reference_page(std::wstring_view address) {
    if (!gSideShowExists)
        return;
    gSideShowOpen = true;
    split_for_panel();
    show_side_show_window();
    if (SideShowPage* const page = open_side_show_tab(get_message_text(L"System/Reference"))) {
        page->browser->set_zoom(side_show_zoom_percent());
        page->browser->navigate(address);
    }
}

// The flag goes first: the new layout would show an open panel again.
void hide_side_show_panel() {
    ShowWindow(gSideShowWindow, SW_HIDE);
    gSideShowOpen = false;
    zoom_editor();
}

void switch_side_show_page(SideShowPage& page) {
    if (gCurrentSideShowPage == &page)
        return;
    if (gCurrentSideShowPage)
        ShowWindow(gCurrentSideShowPage->host.get(), SW_HIDE);
    gCurrentSideShowPage = &page;
    select_side_show_page(page);
}

void close_side_show_page(SideShowPage& page) {
    const bool wasCurrent = gCurrentSideShowPage == &page;
    const int index = page.tabIndex;
    const std::wstring title = page.title;
    SendMessageW(gSideShowTabs, TCM_DELETEITEM, index, 0);
    gSideShowPages.erase(gSideShowPages.begin() + index);
    --gSideShowTabCount;
    for (auto& later : gSideShowPages)
        if (later->tabIndex > index)
            --later->tabIndex;
    if (wasCurrent)
        gCurrentSideShowPage = nullptr;
    if (!gSideShowPages.empty()) {
        markdown_tab_closed(title);
        if (gCurrentSideShowPage)
            ShowWindow(gCurrentSideShowPage->host.get(), SW_HIDE);
        gCurrentSideShowPage = gSideShowPages.front().get();
        select_side_show_page(*gCurrentSideShowPage);
        return;
    }
    gCurrentSideShowPage = nullptr;
    if (markdown_preview_open())
        close_markdown_preview();
    else if (gSideShowOpen)
        hide_side_show_panel();
}
