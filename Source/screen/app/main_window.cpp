#include "screen/app/main_window.h"

#include "StdLib/scope.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "macro/keys/key_table.h"
#include "macro/keys/keyboard.h"
#include "macro/options/plain_options.h"
#include "macro/ui/menus.h"
#include "output/services.h"
#include "screen/app/changed_files.h"
#include "screen/app/environment.h"
#include "screen/app/ime_messages.h"
#include "screen/app/instances.h"
#include "screen/app/lifetime.h"
#include "screen/app/message_loop.h"
#include "screen/app/placement.h"
#include "screen/bars/art_ids.h"
#include "screen/bars/status_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/cells/display_settings.h"
#include "screen/paint/pane_caret.h"
#include "screen/paint/refresh.h"
#include "screen/panes/mouse.h"
#include "screen/panes/pane.h"
#include "screen/panes/scroll_bar.h"
#include "screen/panes/work_view.h"

#include <shellapi.h>

HINSTANCE gInstance = GetModuleHandleW(nullptr);
HWND gMainWindow = nullptr;
HWND gEditWindow = nullptr;
const wchar_t* gMainWindowClass = L"QX";

namespace {

constexpr UINT kFirstStatusMilliseconds = 8000;
constexpr UINT kStatusMilliseconds = 10000;

// One button of the symbol bar for each, with consecutive ids.
constexpr int kFirstSymbolCommand = 1241;
constexpr std::wstring_view kSymbols = L"，。、；：！？「『（【】）』」‧◎⊙○●☆★□■▽△▼▲◇◆※";

constexpr UINT kAutoSaveCheckMilliseconds = 3000;
// The Markdown preview is rendered at most this often.
constexpr UINT kPreviewRefreshMilliseconds = 1000;

bool gRestoredBefore = false;

bool accepts_input() {
    return gStartupComplete && !gExitDone;
}

void on_create(HWND window) {
    gMainWindow = window;
    DragAcceptFiles(window, TRUE);
    SetTimer(window, TIMER_AUTOSAVE_CHECK, kAutoSaveCheckMilliseconds, nullptr);
    // The file and edit bars are there from the start, and noted as shown, whatever the profile does later.
    gToolbarOn = true;
    recreate_toolbar();
    if (gBatchMode) {
        SetPropW(window, kBatchRunProperty, window);
    } else {
        create_status_bar(window);
        SetTimer(window, TIMER_STATUS_REFRESH, kFirstStatusMilliseconds, nullptr);
        SetTimer(window, TIMER_PREVIEW_REFRESH, kPreviewRefreshMilliseconds, nullptr);
    }
    if (!gBatchMode)
        create_vertical_scroll_bar(window);
    if (load_menu_bar(L"QX.MENU"))
        SetMenu(window, gMenuBar);
}

// Only the bar between two panes is the main window's own to draw.
void on_paint(HWND window) {
    PAINTSTRUCT paint;
    const HDC device = BeginPaint(window, &paint);
    draw_pane_divider(device);
    EndPaint(window, &paint);
}

void on_destroy() {
    save_window_placement();
    DragAcceptFiles(gMainWindow, FALSE);
    RemovePropW(gMainWindow, kBatchRunProperty);
    gMainWindow = nullptr;
    PostQuitMessage(0);
}

void on_main_timer(UINT_PTR timer) {
    if (IsIconic(gMainWindow) || !accepts_input())
        return;
    if (timer == TIMER_STATUS_REFRESH) {
        KillTimer(gMainWindow, timer);
        clear_status_text();
    }
    if (timer == TIMER_AUTOSAVE_CHECK && gCurrentDocument && autosave_due())
        autosave_file(AutoSaveRun::WriteCopies);
    if (timer == TIMER_PREVIEW_REFRESH)
        refresh_markdown_preview();
}

void on_command(int id) {
    if (const int symbol = id - kFirstSymbolCommand; symbol >= 0 && symbol < std::ssize(kSymbols))
        return execute_ime_char(kSymbols[symbol]);
    if (is_menu_command(id))
        return run_menu_command(id);
    if (const std::optional<std::wstring_view> macro = toolbar_button_macro(id))
        execute_menu_macro(MacroText(*macro));
}

bool pointer_in_client_area() {
    POINT pointer{};
    RECT client{};
    return GetCursorPos(&pointer) && ScreenToClient(gMainWindow, &pointer) && GetClientRect(gMainWindow, &client) &&
           PtInRect(&client, pointer);
}

// The other pane scrolls as far as a turn of the wheel would scroll it, with its cursor on its top line.
void scroll_other_pane_along(KeyCode key) {
    EditPane* const other = other_pane();
    if (!other || !other->document)
        return;
    constexpr LineNo kWheelLines = 3;
    const LineNo top = other->cursor.lineNo - other->cursor.row;
    other->cursor.lineNo = key == kMouseWheelAway ? std::max<LineNo>(top - kWheelLines, 0)
                                                  : std::min(top + kWheelLines, last_line_no(*other->document));
    other->cursor.row = 0;
    other->cursor.column = 0;
    other->charIndex = 0;
    paint_other_pane(Repaint::Everything);
}

void on_wheel(int delta) {
    // The flag of an open composition is lowered after each of its messages, the in-line one only when it ends.
    if (gImeComposing || gImeCompositionOpen)
        return complete_composition();
    const KeyCode key = delta > 0 ? kMouseWheelAway : kMouseWheelToward;
    if (gAutoSync && pointer_in_client_area())
        scroll_other_pane_along(key);
    PostMessageW(gMainWindow, UM_RUN_KEY, key, 0);
    // Ctrl scrolls the next instance of the program too.
    if (gAutoSync && GetKeyState(VK_CONTROL) < 0)
        if (const HWND next = find_next_instance())
            PostMessageW(next, UM_INSTANCE_KEY, key, 0);
}

void on_instance_key(KeyCode key) {
    gCurrentKey = gPreviousKey = key;
    PostMessageW(gMainWindow, UM_RUN_KEY, key, 0);
}

std::vector<std::wstring> dropped_names(HDROP drop) {
    constexpr UINT kHowMany = 0xFFFFFFFF;
    std::vector<std::wstring> names(DragQueryFileW(drop, kHowMany, nullptr, 0));
    for (UINT index = 0; index < names.size(); ++index) {
        const UINT units = DragQueryFileW(drop, index, nullptr, 0);
        names[index].resize(units);
        DragQueryFileW(drop, index, names[index].data(), units + 1);
    }
    return names;
}

void on_drop(HDROP drop) {
    SetForegroundWindow(gMainWindow);
    for (std::wstring& name : dropped_names(drop)) {
        when_idle([name = std::move(name)] {
            open_document(name);
            show_pending_message();
        });
    }
    DragFinish(drop);
}

bool belongs_to_main_window(HWND window) {
    return window && GetAncestor(window, GA_ROOTOWNER) == gMainWindow;
}

void on_focus(HWND previous) {
    forget_held_keys();
    reset_mouse_buttons();
    refresh_screen();
    if (!belongs_to_main_window(previous))
        PostMessageW(gMainWindow, UM_FILES_CHANGED, 0, 0);
}

void on_focus_lost() {
    forget_held_keys();
    if (std::exchange(gImeComposing, false) || composition_in_line())
        PostMessageW(gMainWindow, WM_IME_ENDCOMPOSITION, 0, 0);
    reset_mouse_buttons();
    destroy_caret();
}

// A window that began maximised has no size of the user's to go back to. True when this has restored it.
bool restore_to_standard_size() {
    if (IsIconic(gMainWindow) || std::exchange(gRestoredBefore, true) || has_stored_window_place())
        return false;
    execute_menu_macro(MacroText(L"[set display minwindow]"));
    return !IsZoomed(gMainWindow);
}

// False for what the system does itself.
bool on_system_command(WPARAM command) {
    switch (command) {
    case SC_MAXIMIZE: gWindowState = WindowState::Maximised; return false;
    case SC_MINIMIZE: gWindowState = WindowState::Small; return false;
    case SC_RESTORE: gWindowState = WindowState::Normal; return restore_to_standard_size();
    default: return false;
    }
}

// While the message is handled, so that the instance that sent it goes on only after the macro has run; the null
// key then shows its messages and brings the screen up to date.
void run_instance_command() {
    run_macro(L"[doInstanceCmd]");
    execute_key(kKeyNull);
}

// False for a message that is left to the system.
bool on_frame_message(HWND window, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_CREATE: on_create(window); return true;
    case WM_SIZE: layout_main_window(); return true;
    case WM_PAINT: on_paint(window); return true;
    case WM_MOVE:
        if (gSplitMode != SplitMode::None)
            show_side_show_window();
        return false;
    case WM_SETFOCUS: on_focus(reinterpret_cast<HWND>(wParam)); return true;
    case WM_KILLFOCUS: on_focus_lost(); return true;
    case WM_TIMER: on_main_timer(wParam); return true;
    case WM_CLOSE: on_close_request(); return true;
    case WM_DESTROY: on_destroy(); return true;
    case UM_DESTROY_MAIN: gDestroyWindowCall(window); return true;
    case WM_DROPFILES: on_drop(reinterpret_cast<HDROP>(wParam)); return true;
    case UM_FILES_CHANGED: when_idle(check_files_changed); return true;
    case UM_NEW_COMMAND_LINE: on_new_command_line(); return true;
    case UM_RUN_INSTANCE_CMD: run_instance_command(); return true;
    case UM_NEWS_ARRIVED: when_idle(open_arrived_news); return true;
    default: return false;
    }
}

// The same for what the user does to a document.
bool on_input_message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: on_command(LOWORD(wParam)); return true;
    case WM_MOUSEWHEEL: on_wheel(GET_WHEEL_DELTA_WPARAM(wParam)); return true;
    case WM_SYSCOMMAND: return on_system_command(GET_SC_WPARAM(wParam));
    case UM_RUN_KEY:
        // One that comes while a key is running, through a poll for Ctrl+Break, waits its turn.
        if (gInExecuteKey)
            queue_key(static_cast<KeyCode>(wParam));
        else
            execute_key(static_cast<KeyCode>(wParam));
        return true;
    case UM_INSTANCE_KEY: on_instance_key(static_cast<KeyCode>(wParam)); return true;
    case WM_VSCROLL: on_vertical_scroll(LOWORD(wParam), HIWORD(wParam)); return true;
    case WM_INITMENUPOPUP:
        // The menu's tags run once drawing has ended.
        if (gInDrawGrid) {
            replace_stuffed_keys(kKeyEsc);
            gInDrawGrid = false;
            PostMessageW(gMainWindow, message, wParam, lParam);
            return true;
        }
        run_menu_open_tags();
        return false;
    case WM_INPUTLANGCHANGE:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY: return !gVerticalTyping && on_ime_message(gMainWindow, message, wParam, lParam);
    case WM_IME_SETCONTEXT:
        complete_open_composition();
        // The line shows the composition, or the window is placed at the cursor.
        DefWindowProcW(gMainWindow, message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
        return true;
    case WM_CHAR:
        // A character that comes while a composition message or an input-method character runs is theirs.
        if (gImeCharRunning)
            return true;
        [[fallthrough]];
    case WM_IME_CHAR: {
        // What is still composed goes before the character is typed, so that taking it out cannot take that too.
        if (composition_in_line())
            end_inline_composition();
        const ScopedValue running(gImeCharRunning, gImeCharRunning || message == WM_IME_CHAR);
        return on_keyboard_message(message, wParam, lParam);
    }
    case UM_FORM_RELAYOUT:
        // A table line was dragged: its fields are new, and the cursor may still stand in one.
        leave_form();
        auto_form();
        refresh_screen();
        return true;
    default: return on_keyboard_message(message, wParam, lParam);
    }
}

void on_session_end() {
    exit_qx();
    save_window_placement();
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) try {
    if (message == WM_QUERYENDSESSION)
        return may_end_session();
    if (message == WM_ENDSESSION && wParam)
        on_session_end();
    if (message == WM_NOTIFY && gWorkViewTree && reinterpret_cast<NMHDR*>(lParam)->hwndFrom == gWorkViewTree)
        return on_work_view_notify(*reinterpret_cast<NMHDR*>(lParam));
    if (LRESULT result = 0; message == WM_NOTIFY && on_toolbar_notify(*reinterpret_cast<NMHDR*>(lParam), result))
        return result;
    if (on_frame_message(window, message, wParam) ||
        (!gExitDone && gCurrentDocument && on_input_message(message, wParam, lParam)))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
} catch (const std::exception& error) {
    report_exception(error);
    return 0;
}

} // namespace

void create_main_window(const RECT& rectangle) {
    const WNDCLASSW windowClass{.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                .lpfnWndProc = main_window_proc,
                                .hInstance = gInstance,
                                .hIcon = LoadIconW(gInstance, MAKEINTRESOURCEW(IDI_PROGRAM)),
                                .hCursor = LoadCursorW(nullptr, IDC_ARROW),
                                // The bars are drawn through onto it.
                                .hbrBackground = GetSysColorBrush(COLOR_BTNFACE),
                                .lpszClassName = gMainWindowClass};
    RegisterClassW(&windowClass);
    CreateWindowW(gMainWindowClass, gProductTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rectangle.left,
                  rectangle.top, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top, nullptr, nullptr,
                  gInstance, nullptr);
}

void restart_status_timer() {
    if (gStatusBar)
        SetTimer(gMainWindow, TIMER_STATUS_REFRESH, kStatusMilliseconds, nullptr);
}
