#include "screen/panes/pane.h"

#include "StdLib/handles.h"
#include "StdLib/registration.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"
#include "screen/panes/mouse_pointer.h"

#include <algorithm>

namespace {

constexpr wchar_t kPaneWindowClass[] = L"Tavolex";

EditPane gFirstPane;

// Whatever spoilt the pixels, the last frame no longer tells what is there.
void on_paint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    gCurrentPane->painted.reset();
    refresh_screen();
}

void forget_document(Document& document) {
    if (gFirstPane.view.document == &document)
        gFirstPane.view = {};
}

constexpr DocumentObserver kPaneObservers[] = {{forget_document}};
const Registration kObserversRegistered(kPaneObservers);

} // namespace

EditPane* gCurrentPane = &gFirstPane;

LRESULT CALLBACK editor_pane_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: on_paint(window); return 0;
    case WM_ERASEBKGND: return TRUE; // the painter covers every pixel
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && hide_pane_pointer())
            return TRUE;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        // TODO(wire): the mouse's buttons and moves
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND create_edit_pane(HWND parent) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = editor_pane_proc;
    windowClass.hInstance = gInstance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = kPaneWindowClass;
    RegisterClassW(&windowClass);
    gEditWindow = CreateWindowExW(0, kPaneWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                                  nullptr, gInstance, nullptr);
    gCurrentPane->window = gEditWindow;
    return gEditWindow;
}

void layout_edit_area(RECT area) {
    const int width = std::max<int>(area.right - area.left, 0);
    const int height = std::max<int>(area.bottom - area.top, 0);
    set_grid(width / column_width(), height / row_pitch());
    MoveWindow(gCurrentPane->window, area.left, area.top, width, height, FALSE);
    InvalidateRect(gCurrentPane->window, nullptr, FALSE);
}

void paint_pane(EditPane& pane, Repaint repaint) {
    RECT client;
    if (!pane.view.document || !GetClientRect(pane.window, &client))
        return;
    if (repaint == Repaint::Everything)
        pane.painted.reset();
    if (!pane.painted)
        ValidateRect(pane.window, nullptr);
    Frame frame = build_frame(pane.view);
    const WindowDc device(pane.window);
    const bool caretHidden = HideCaret(pane.window);
    paint_screen_rows(device.get(), {client.right, client.bottom}, std::move(frame), pane.painted);
    if (caretHidden)
        ShowCaret(pane.window);
}
