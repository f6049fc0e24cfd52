#include "screen/panes/mouse.h"

#include "edit/services.h"
#include "macro/ui/macro_dialogs.h"
#include "screen/app/ime_messages.h"
#include "screen/app/main_window.h"
#include "screen/cells/cell_metrics.h"
#include "screen/panes/mouse_pointer.h"
#include "screen/panes/mouse_state.h"
#include "screen/panes/pane.h"

#include <windowsx.h>

#include <algorithm>

MouseState gMouse;

namespace {

// Over a table's line, while AUTOFORMDRAG is on, the pointer shows which way the line can be dragged.
void show_table_line_pointer(GridHitKind kind) {
    const wchar_t* shape = nullptr;
    switch (kind) {
    case GridHitKind::InnerAcross:
    case GridHitKind::Bottom: shape = IDC_SIZENS; break;
    case GridHitKind::InnerDown:
    case GridHitKind::RightBorder: shape = IDC_SIZEWE; break;
    case GridHitKind::Corner: shape = IDC_SIZENWSE; break;
    case GridHitKind::None: return;
    }
    if (!hide_pane_pointer())
        SetCursor(LoadCursorW(nullptr, shape));
}

struct PostedMouseKey {
    KeyCode key;
    MouseCell cell;
    bool dragging;
};

// Keys that are lost on the way (a full queue, a closing window) must not pile up.
constexpr std::size_t kMaxPosted = 64;

std::deque<PostedMouseKey> gPosted;

// Rounds down, so that a pointer just above or left of the pane is in row or column -1.
int cell_of(int pixels, int pitch) {
    if (pitch <= 0)
        return 0;
    return pixels >= 0 ? pixels / pitch : -((-pixels + pitch - 1) / pitch);
}

void record_position(int x, int y) {
    gMouse.pixel = {x, y};
    gMouse.cell = {cell_of(x, column_width()), cell_of(y, row_pitch())};
}

PanePoint pane_point(int x, int y) {
    return {cell_of(x, column_width()), cell_of(y, row_pitch()), x, y};
}

void post_mouse_key(KeyCode key) {
    if (!key)
        return;
    gMouse.keyBefore = std::exchange(gMouse.lastKey, key);
    if (gPosted.size() >= kMaxPosted)
        gPosted.pop_front();
    gPosted.push_back({key, gMouse.cell, gMouse.dragging});
    PostMessageW(gMainWindow, UM_RUN_KEY, key, 0);
}

MouseButtons buttons_of(WPARAM flags) {
    return {.left = (flags & MK_LBUTTON) != 0, .middle = (flags & MK_MBUTTON) != 0, .right = (flags & MK_RBUTTON) != 0};
}

bool any_button(MouseButtons buttons) {
    return buttons.left || buttons.middle || buttons.right;
}

// A click in the other pane makes it current first; the keyboard stays with the main window.
void take_press(HWND window, int x, int y, WPARAM flags) {
    if (gImeComposing)
        return complete_composition();
    if (gSplitMode != SplitMode::None && window != gEditWindow)
        if (EditPane* pane = pane_of_window(window))
            switch_pane(*pane);
    SetFocus(gMainWindow);
    if (gMacroDialogWindow && IsWindowVisible(gMacroDialogWindow))
        PostMessageW(gMacroDialogWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    record_position(x, y);
    gMouse.pressPoint = {x, y};
    gMouse.buttons = buttons_of(flags);
    SetCapture(window);
    // Any button drags a table line; a press that moves too little to drag is a click after all, on its release.
    if (window == gEditWindow && start_table_drag(pane_point(x, y), (flags & MK_CONTROL) != 0))
        return;
    post_mouse_key(press_key_code(gMouse.buttons));
}

// The cell of the last drag move stays: the drag's end is where scrolling put the pointer.
void take_release(HWND window, int x, int y) {
    if (GetCapture())
        ReleaseCapture();
    if (table_drag_active()) {
        const MouseButtons pressed = std::exchange(gMouse.buttons, {});
        if (!end_table_drag(pane_point(x, y))) {
            record_position(x, y);
            post_mouse_key(press_key_code(pressed));
        }
        gMouse.dragging = false;
        gMouse.released = true;
        return;
    }
    if (gImeComposing)
        return complete_composition();
    gMouse.doubleClick = false;
    if (gMouse.dragging) {
        post_mouse_key(drag_end_key_code(gMouse.buttons));
        // Scrolling during the drag moved the pointer onto the pane's edge; it goes back where it was let go.
        POINT released{x, y};
        ClientToScreen(window, &released);
        SetCursorPos(released.x, released.y);
    }
    gMouse.buttons = {};
    gMouse.dragging = false;
    gMouse.released = true;
}

void take_double_click(UINT message, int x, int y) {
    if (gImeComposing)
        return complete_composition();
    record_position(x, y);
    gMouse.doubleClick = true;
    post_mouse_key(double_click_key_code(message));
}

} // namespace

bool on_pane_mouse_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_MOUSEMOVE: on_editor_mouse_move(x, y); return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: take_press(window, x, y, wParam); return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: take_release(window, x, y); return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: take_double_click(message, x, y); return true;
    default: return false;
    }
}

void on_editor_mouse_move(int x, int y) {
    if (!gCurrentDocument)
        return;
    if (!any_button(gMouse.buttons)) {
        record_position(x, y);
        gMouse.dragging = gMouse.released = false;
        show_table_line_pointer(hit_test_table_line(x, y));
        return;
    }
    if (table_drag_active()) {
        show_table_line_pointer(gGridHit.kind);
        move_table_drag(pane_point(x, y));
        return record_position(x, y);
    }
    const bool beyond = std::abs(x - gMouse.pressPoint.x) > kDragThresholdPixels ||
                        std::abs(y - gMouse.pressPoint.y) > kDragThresholdPixels;
    record_position(x, y);
    // Back near the press point a drag goes on, but only moves away from it report where it went.
    if (beyond) {
        gMouse.dragging = true;
        post_mouse_key(drag_key_code(gMouse.buttons));
    }
}

void reset_mouse_buttons() {
    cancel_table_drag();
    gMouse.buttons = {};
    gMouse.dragging = false;
    if (GetCapture())
        ReleaseCapture();
}

void take_posted_mouse_key(KeyCode key) {
    // Keys are run in the order they were posted; any passed over were not the mouse's business.
    const auto posted = std::ranges::find(gPosted, key, &PostedMouseKey::key);
    if (posted == gPosted.end()) {
        gMouse.eventCell = gMouse.cell;
        gMouse.eventDragging = gMouse.dragging;
        return;
    }
    gMouse.eventCell = posted->cell;
    gMouse.eventDragging = posted->dragging;
    gPosted.erase(gPosted.begin(), posted + 1);
}

MouseCell mouse_cell() {
    return gMouse.eventCell;
}

POINT remembered_mouse_screen_point() {
    POINT point = gMouse.pixel;
    if (gEditWindow)
        ClientToScreen(gEditWindow, &point);
    return point;
}

void move_mouse_to_cell(int column, int row) {
    POINT point{gCellWidth / 4 + column * column_width(), gCellHeight / 2 + row * row_pitch()};
    record_position(point.x, point.y);
    gMouse.eventCell = gMouse.cell;
    if (gEditWindow && ClientToScreen(gEditWindow, &point))
        SetCursorPos(point.x, point.y);
}

KeyCode press_key_code(MouseButtons buttons) {
    const auto [left, middle, right] = buttons;
    if (left && middle && right)
        return kMouseAllButtons;
    if (left && middle)
        return kMouseLeftAndMiddle;
    if (left && right)
        return kMouseLeftAndRight;
    if (middle && right)
        return kMouseMiddleAndRight;
    return left ? kMouseLeft : right ? kMouseRight : middle ? kMouseMiddle : 0;
}

KeyCode drag_key_code(MouseButtons buttons) {
    return buttons.left ? kMouseLeftDrag : buttons.right ? kMouseRightDrag : buttons.middle ? kMouseMiddleDrag : 0;
}

KeyCode drag_end_key_code(MouseButtons buttons) {
    return buttons.left     ? kMouseLeftDragEnd
           : buttons.right  ? kMouseRightDragEnd
           : buttons.middle ? kMouseMiddleDragEnd
                            : 0;
}

KeyCode double_click_key_code(UINT message) {
    switch (message) {
    case WM_LBUTTONDBLCLK: return kMouseLeftTwice;
    case WM_RBUTTONDBLCLK: return kMouseRightTwice;
    case WM_MBUTTONDBLCLK: return kMouseMiddleTwice;
    default: return 0;
    }
}
