#include "screen/panes/pane.h"

#include "StdLib/handles.h"
#include "StdLib/registration.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "macro/ui/command_line.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/colors.h"
#include "screen/cells/grid.h"
#include "screen/paint/display.h"
#include "screen/paint/pane_caret.h"
#include "screen/panes/mouse.h"
#include "screen/panes/mouse_pointer.h"

#include <algorithm>

SplitMode gSplitMode = SplitMode::None;

namespace {

constexpr wchar_t kPaneWindowClass[] = L"Tavolex";
constexpr int kDividerPixels = 4;

std::array<EditPane, 2> gPanes;

void on_paint(HWND window) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    // Whatever spoilt the pixels, the last frame no longer tells what is there.
    if (EditPane* pane = pane_of_window(window))
        pane->painted.reset();
    refresh_screen();
}

void forget_document(Document& document) {
    for (EditPane& pane : gPanes) {
        if (pane.view.document == &document)
            pane.view.document = nullptr;
        if (pane.document == &document)
            pane.document = nullptr;
    }
}

constexpr DocumentObserver kPaneObservers[] = {{forget_document}};
const Registration kObserversRegistered(kPaneObservers);

// A pane whose document was closed takes the current one, where its cursor is.
Document& shown_document(EditPane& pane) {
    if (!pane.document || !is_open(pane.document)) {
        pane.document = gCurrentDocument;
        pane.cursor = cursor_of(*gCurrentDocument);
        pane.charIndex = gCurrentDocument->charIndex;
        pane.view = view_of(*gCurrentDocument);
    }
    return *pane.document;
}

void register_pane_class() {
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC | CS_DBLCLKS;
    windowClass.lpfnWndProc = editor_pane_proc;
    windowClass.hInstance = gInstance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = kPaneWindowClass;
    RegisterClassW(&windowClass);
}

RECT divider_place() {
    const RECT& first = gPanes[0].place;
    if (gSplitMode == SplitMode::SideBySide)
        return {first.right, first.top, first.right + kDividerPixels, first.bottom};
    return {first.left, first.bottom, first.right, first.bottom + kDividerPixels};
}

void move_pane(EditPane& pane) {
    if (!pane.window)
        return;
    const RECT& place = pane.place;
    MoveWindow(pane.window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    InvalidateRect(pane.window, nullptr, FALSE);
}

} // namespace

EditPane* gCurrentPane = &gPanes[0];

EditPane* other_pane() {
    if (gSplitMode == SplitMode::None)
        return nullptr;
    return gCurrentPane == &gPanes[0] ? &gPanes[1] : &gPanes[0];
}

EditPane& first_pane() {
    return gPanes[0];
}

EditPane& second_pane() {
    return gPanes[1];
}

EditPane* pane_of_window(HWND window) {
    for (EditPane& pane : gPanes)
        if (window && pane.window == window)
            return &pane;
    return nullptr;
}

LRESULT CALLBACK editor_pane_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: on_paint(window); return 0;
    case WM_ERASEBKGND: return TRUE; // the painter covers every pixel
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && hide_pane_pointer())
            return TRUE;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        if (on_pane_mouse_message(window, message, wParam, lParam))
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A pane paints outside WM_PAINT too, so it must leave out a window that lies over it, such as the side show.
HWND create_pane_window(HWND parent, const RECT& place) {
    register_pane_class();
    return CreateWindowExW(0, kPaneWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           place.left, place.top, place.right - place.left, place.bottom - place.top, parent, nullptr,
                           gInstance, nullptr);
}

HWND create_edit_pane(HWND parent) {
    gEditWindow = create_pane_window(parent, {});
    gPanes[0].window = gEditWindow;
    return gEditWindow;
}

void layout_edit_area(RECT area) {
    const int width = std::max<int>(area.right - area.left, 0);
    const int height = std::max<int>(area.bottom - area.top, 0);
    RECT& first = gPanes[0].place;
    RECT& second = gPanes[1].place;
    first = {area.left, area.top, area.left + width, area.top + height};
    if (gSplitMode == SplitMode::SideBySide) {
        const int half = std::max((width - kDividerPixels) / 2, 0);
        first.right = first.left + half;
        second = {first.right + kDividerPixels, area.top, first.right + kDividerPixels + half, first.bottom};
    } else if (gSplitMode == SplitMode::Stacked) {
        const int half = std::max((height - kDividerPixels) / 2, 0);
        first.bottom = first.top + half;
        second = {area.left, first.bottom + kDividerPixels, first.right, first.bottom + kDividerPixels + half};
    }
    set_grid((first.right - first.left) / column_width(), (first.bottom - first.top) / row_pitch());
    for (EditPane& pane : gPanes)
        move_pane(pane);
    if (gSplitMode != SplitMode::None) {
        const RECT divider = divider_place();
        InvalidateRect(gMainWindow, &divider, FALSE);
    }
}

void paint_pane(EditPane& pane, Repaint repaint) {
    RECT client;
    if (!pane.window || !pane.view.document || !GetClientRect(pane.window, &client))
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

void paint_other_pane(Repaint repaint) {
    EditPane* pane = other_pane();
    if (!pane || !gCurrentDocument)
        return;
    Document& document = shown_document(*pane);
    // Edits in the current pane may have taken its lines away.
    const LineNo lastLineNo = last_line_no(document);
    pane->cursor.lineNo = std::min(pane->cursor.lineNo, lastLineNo);
    pane->view.document = &document;
    pane->view.topLineNo = std::clamp<LineNo>(pane->view.topLineNo, 0, lastLineNo);
    pane->view.cursorRow.reset();
    paint_pane(*pane, repaint);
}

void switch_pane(EditPane& pane) {
    if (&pane == gCurrentPane || gSplitMode == SplitMode::None || !gCurrentDocument)
        return;
    EditPane& leaving = *gCurrentPane;
    Document& shown = shown_document(pane);
    leaving.document = gCurrentDocument;
    leaving.cursor = cursor_of(*gCurrentDocument);
    leaving.charIndex = gCurrentDocument->charIndex;
    leaving.view = view_of(*gCurrentDocument);
    leaving.view.cursorRow.reset();
    destroy_caret();
    gCurrentPane = &pane;
    gEditWindow = pane.window;
    if (&shown != gCurrentDocument)
        activate_document(shown);
    // The pane goes back to the text or the command line, where its own cursor was.
    if (gCurrentDocument->inCommandLine && !pane.cursor.inCommandLine)
        leave_command_line();
    restore_cursor(pane.cursor);
    if (!pane.cursor.inCommandLine)
        cursor_to_column(pane.cursor.column);
    refresh_screen();
}

void draw_pane_divider(HDC device) {
    if (gSplitMode == SplitMode::None)
        return;
    const RECT divider = divider_place();
    const COLORREF text = gAreaColors.text.bg;
    const GdiObject<HBRUSH> fill(CreateSolidBrush(0xFFFFFF - text));
    const GdiObject<HBRUSH> outline(CreateSolidBrush(text));
    FillRect(device, &divider, fill.get());
    FrameRect(device, &divider, outline.get());
}

bool panes_show_same_file() {
    const EditPane* pane = other_pane();
    return pane && pane->document == gCurrentDocument;
}
