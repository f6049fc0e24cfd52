#include "macro/ui/macro_dialogs.h"

#include "StdLib/dialog_items.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/waiting.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/ui/dialog_state.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
#include "macro/variables/variables.h"
#include "screen/services.h"

#include <commctrl.h>

#include <algorithm>

std::list<MacroDialog> gMacroDialogs;
HWND gMacroDialogWindow = nullptr;
std::function<void(HWND dialog)> gMacroDialogShown;

namespace {

// On the dialog's own window, so that it shares no id with the main window's timers.
constexpr UINT_PTR kTimeoutTimer = 1;
constexpr int kMaxControlTextUnits = 127;
constexpr int kMaxListTextUnits = 255;
constexpr int kFocusInsetPixels = 3;

// What the last dialog left for the result variables. Entry 0 of each is unused.
struct DialogResults {
    bool anyDescribed = false;
    std::array<std::uint8_t, kMaxCheckBoxes + 1> checks{};
    std::array<int, kMaxRadioGroups + 1> radios{};
    std::array<std::wstring, kMaxEditFields + 1> editTexts;
    std::vector<std::wstring> listTexts = std::vector<std::wstring>(kMaxListBoxes + 1);
    std::vector<int> listIndexes = std::vector<int>(kMaxListBoxes + 1);
    std::vector<int> listCounts = std::vector<int>(kMaxListBoxes + 1);
};

DialogResults gResults;

bool is_timed() {
    return gDialogWork.dialog && gDialogWork.dialog->timeoutMs > 0;
}

void stop_timeout() {
    if (gDialogWork.dialog && gDialogWork.dialog->window)
        KillTimer(gDialogWork.dialog->window, kTimeoutTimer);
}

void store_list_result(int slot, std::wstring_view text, int index, int count) {
    if (slot < 1 || slot > kMaxListBoxes)
        return;
    gResults.listTexts[slot] = truncated(text, kMaxListTextUnits);
    gResults.listIndexes[slot] = index;
    gResults.listCounts[slot] = count;
}

void collect_list(const DialogControl& control) {
    if (control.multiSelect) {
        const int count = static_cast<int>(SendMessageW(control.window, LB_GETSELCOUNT, 0, 0));
        std::vector<int> items(static_cast<std::size_t>(std::max(count, 0)));
        SendMessageW(control.window, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
        for (int k = 0; k < std::ssize(items); ++k)
            store_list_result(k + 1, list_item_text(control, items[k]), items[k], 1);
        if (control.identity >= 1 && control.identity <= kMaxListBoxes)
            gResults.listCounts[control.identity] = std::max(count, 0);
        return;
    }
    const bool isList = control.kind == ControlKind::ListBox;
    const int item = static_cast<int>(SendMessageW(control.window, isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
    if (item >= 0)
        store_list_result(control.identity, list_item_text(control, item), item + 1, 1);
    else if (!isList && GetWindowTextLengthW(control.window) > 0) // typed into the combo box's field
        store_list_result(control.identity, window_text(control.window), 0, 1);
    else
        store_list_result(control.identity, L"NULL", 0, 0);
}

void collect_results() {
    if (MacroDialog* dialog = gDialogWork.dialog) {
        dialog->checks = gDialogWork.checks;
        dialog->radios = gDialogWork.radios;
    }
    gResults.checks = gDialogWork.checks;
    gResults.radios = gDialogWork.radios;
    for (const DialogControl& control : gDialogWork.controls) {
        if (control.kind == ControlKind::ListBox || control.kind == ControlKind::ComboBox)
            collect_list(control);
        else if ((control.kind == ControlKind::EditText || control.kind == ControlKind::EditPassword) &&
                 control.identity >= 1 && control.identity <= kMaxEditFields) {
            const std::wstring text = window_text(control.window);
            gResults.editTexts[control.identity] = text.empty() ? L"NULL" : text;
        }
    }
}

std::vector<const DialogControl*> tab_order() {
    std::vector<const DialogControl*> order;
    for (const DialogControl& control : gDialogWork.controls)
        if (control.keyHandling && IsWindowEnabled(control.window))
            order.push_back(&control);
    return order;
}

void run_control_macro(const DialogControl& control) {
    const std::wstring macro = control.macro; // the macro may rebuild the dialog
    run_macro(macro);
}

// Enter, or a push button without a macro that was clicked.
void press(const DialogControl* control, int value) {
    stop_timeout();
    if (control && !control->macro.empty())
        return run_control_macro(*control);
    end_macro_dialog(value);
}

void on_enter(HWND focus) {
    stop_timeout();
    const DialogControl* control = control_of_window(focus);
    if (is_timed() && tab_order().empty())
        return end_macro_dialog(kCancelButton);
    const bool isButton = control && is_button_kind(control->kind);
    press(control, isButton ? control->identity : kOkButton);
}

void toggle_check(DialogControl& control) {
    const bool checked = SendMessageW(control.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(control.window, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
    if (control.identity >= 1 && control.identity <= kMaxCheckBoxes)
        gDialogWork.checks[control.identity] = !checked;
}

void choose_radio(DialogControl& chosen) {
    for (const DialogControl& control : gDialogWork.controls)
        if (control.kind == ControlKind::RadioButton && control.group == chosen.group)
            SendMessageW(control.window, BM_SETCHECK, &control == &chosen ? BST_CHECKED : BST_UNCHECKED, 0);
    if (chosen.group <= kMaxRadioGroups)
        gDialogWork.radios[chosen.group] = chosen.identity;
}

// "[-c-]" names drive C:, any other bracketed item a folder.
bool change_listed_folder(const DialogControl& control, int item) {
    const std::wstring text = list_item_text(control, item);
    if (!text.starts_with(L'[') || !text.ends_with(L']') || text.size() < 3)
        return false;
    std::wstring folder = text.substr(1, text.size() - 2);
    if (folder.size() == 3 && folder[0] == L'-' && folder[2] == L'-')
        folder = concat(folder.substr(1, 1), L":");
    SetCurrentDirectoryW(folder.c_str());
    fill_directory_box(control);
    return true;
}

void on_list_double_click(const DialogControl& control) {
    const bool isList = control.kind == ControlKind::ListBox;
    const int item = static_cast<int>(SendMessageW(control.window, isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
    if (control.directoryBox && item >= 0 && change_listed_folder(control, item))
        return;
    end_macro_dialog(kOkButton);
}

void on_control_command(HWND window, int notification) {
    stop_timeout();
    DialogControl* control = control_of_window(window);
    if (!control)
        return;
    gDialogWork.lastClicked = window;
    switch (control->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::Icon:
        if (notification == BN_CLICKED)
            press(control, control->identity);
        break;
    case ControlKind::CheckBox:
        if (notification == BN_CLICKED) {
            toggle_check(*control);
            run_control_macro(*control);
        }
        break;
    case ControlKind::RadioButton:
        if (notification == BN_CLICKED) {
            choose_radio(*control);
            run_control_macro(*control);
        }
        break;
    case ControlKind::ListBox:
        if (notification == LBN_DBLCLK)
            on_list_double_click(*control);
        break;
    case ControlKind::ComboBox:
        if (notification == CBN_DBLCLK)
            on_list_double_click(*control);
        break;
    default: break;
    }
}

void draw_icon(const DRAWITEMSTRUCT& item) {
    const DialogControl* control = control_of_window(item.hwndItem);
    if (!control || !control->icon)
        return;
    DrawIcon(item.hDC, item.rcItem.left, item.rcItem.top, control->icon);
    if (item.itemState & ODS_SELECTED)
        InvertRect(item.hDC, &item.rcItem);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        const int inset = scale_for_dpi(kFocusInsetPixels);
        InflateRect(&focus, -inset, -inset);
        DrawFocusRect(item.hDC, &focus);
    }
}

void free_controls(std::vector<DialogControl>& controls) {
    for (DialogControl& control : controls)
        if (control.icon)
            DestroyIcon(std::exchange(control.icon, nullptr));
    controls.clear();
}

void on_destroy(HWND window) {
    KillTimer(window, kTimeoutTimer);
    const auto dialog = std::ranges::find(gMacroDialogs, window, &MacroDialog::window);
    if (gDialogWork.dialog && gDialogWork.dialog->window == window) {
        free_controls(gDialogWork.controls);
        gDialogWork.dialog = nullptr;
        gDialogWork.building = false;
        gDialogWork.done = true;
    } else if (dialog != gMacroDialogs.end()) {
        free_controls(dialog->controls);
    }
    if (dialog != gMacroDialogs.end())
        gMacroDialogs.erase(dialog);
    if (gMacroDialogWindow == window)
        gMacroDialogWindow = nullptr;
    gPushButton = kCancelButton;
}

bool belongs_to_dialog(HWND other, HWND dialog) {
    return other && (other == dialog || GetParent(other) == dialog);
}

// Tab goes round the controls with key handling; from a radio button it passes over the rest of its group.
void move_focus_by_tab(const DialogControl& from, bool backwards) {
    const std::vector<const DialogControl*> order = tab_order();
    const auto at = std::ranges::find(order, &from);
    if (order.empty() || at == order.end())
        return;
    const int count = static_cast<int>(order.size());
    int index = static_cast<int>(at - order.begin());
    for (int step = 0; step < count; ++step) {
        index = (index + (backwards ? count - 1 : 1)) % count;
        const DialogControl& next = *order[index];
        const bool sameRadioGroup =
            from.kind == ControlKind::RadioButton && next.kind == ControlKind::RadioButton && next.group == from.group;
        if (!sameRadioGroup || &next == &from)
            break;
    }
    SetFocus(order[index]->window);
}

bool same_arrow_kind(const DialogControl& a, const DialogControl& b) {
    return a.group == b.group && (a.kind == b.kind || (is_button_kind(a.kind) && is_button_kind(b.kind)));
}

void move_focus_by_arrow(const DialogControl& from, bool forwards) {
    std::vector<const DialogControl*> peers;
    for (const DialogControl* control : tab_order())
        if (same_arrow_kind(*control, from))
            peers.push_back(control);
    const auto at = std::ranges::find(peers, &from);
    if (peers.empty() || at == peers.end())
        return;
    const bool atEdge = forwards ? at + 1 == peers.end() : at == peers.begin();
    const DialogControl* next = atEdge ? (forwards ? peers.front() : peers.back()) : *(forwards ? at + 1 : at - 1);
    SetFocus(next->window);
}

// A letter or digit: the control whose "&" key it is.
bool use_access_key(wchar_t key) {
    std::vector<DialogControl>& controls = gDialogWork.controls;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        DialogControl& control = controls[index];
        if (control.accessKey != key)
            continue;
        const ControlKind kind = control.kind;
        if (is_button_kind(kind)) {
            SetFocus(control.window);
            on_enter(control.window);
        } else if (kind == ControlKind::LeftText || kind == ControlKind::RightText || kind == ControlKind::CenterText) {
            if (index + 1 < controls.size()) {
                const ControlKind next = controls[index + 1].kind;
                if (next == ControlKind::ListBox || next == ControlKind::ComboBox || next == ControlKind::EditText ||
                    next == ControlKind::EditPassword || next == ControlKind::Icon)
                    SetFocus(controls[index + 1].window);
            }
        } else {
            SetFocus(control.window);
            SendMessageW(control.window, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

// True when the key has been dealt with here.
bool on_control_key(const DialogControl& control, WPARAM key) {
    const ControlKind kind = control.kind;
    const bool arrowKind = is_button_kind(kind) || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    switch (key) {
    case VK_TAB: move_focus_by_tab(control, GetKeyState(VK_SHIFT) < 0); return true;
    case VK_RETURN:
        if (control.returnIsNewLine)
            return false;
        gDialogWork.closingKey = key;
        on_enter(control.window);
        return true;
    case VK_ESCAPE:
        gDialogWork.closingKey = key;
        end_macro_dialog(kCancelButton);
        return true;
    case VK_DOWN:
    case VK_RIGHT:
    case VK_UP:
    case VK_LEFT:
        if (!arrowKind)
            break;
        move_focus_by_arrow(control, key == VK_DOWN || key == VK_RIGHT);
        return true;
    default:
        if (arrowKind && key < 128 &&
            (is_ascii_letter(static_cast<wchar_t>(key)) || is_digit(static_cast<wchar_t>(key))) &&
            use_access_key(static_cast<wchar_t>(key)))
            return true;
        break;
    }
    if (!is_timed() || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    end_macro_dialog(kCancelButton);
    PostMessageW(gMainWindow, WM_KEYDOWN, key, 0);
    return true;
}

// For a dialog that no control of which takes the keyboard, so that the dialog itself has the focus.
bool on_dialog_key(UINT message, WPARAM key, LPARAM lParam) {
    if (key == VK_ESCAPE || (key == VK_RETURN && message == WM_KEYDOWN)) {
        gDialogWork.closingKey = key;
        if (key == VK_ESCAPE)
            end_macro_dialog(kCancelButton);
        else
            on_enter(nullptr);
        return true;
    }
    if (!is_timed() || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return false;
    end_macro_dialog(kCancelButton);
    PostMessageW(gMainWindow, message, key, lParam);
    return true;
}

} // namespace

std::wstring list_item_text(const DialogControl& control, int item) {
    const bool isList = control.kind == ControlKind::ListBox;
    const LRESULT units = SendMessageW(control.window, isList ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, item, 0);
    if (units < 0)
        return {};
    std::wstring text(static_cast<std::size_t>(units) + 1, L'\0');
    const LRESULT got =
        SendMessageW(control.window, isList ? LB_GETTEXT : CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    return text;
}

bool is_button_kind(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton || kind == ControlKind::Icon;
}

DialogControl* control_of_window(HWND window) {
    if (!window)
        return nullptr;
    for (const HWND candidate : {window, GetParent(window)}) {
        const auto found = std::ranges::find(gDialogWork.controls, candidate, &DialogControl::window);
        if (found != gDialogWork.controls.end())
            return &*found;
    }
    return nullptr;
}

void fill_directory_box(const DialogControl& control, std::wstring pattern) {
    const bool isList = control.kind == ControlKind::ListBox;
    SendMessageW(control.window, isList ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    const UINT message = isList ? LB_DIR : CB_DIR;
    if (pattern.empty())
        pattern = control.pattern;
    // Every folder and drive, whatever the pattern, so that the user can go on from there.
    std::wstring folders = concat(folder_of(pattern), folder_of(pattern).empty() ? L"" : L"\\", L"*");
    SendMessageW(control.window, message, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE,
                 reinterpret_cast<LPARAM>(folders.c_str()));
    SendMessageW(control.window, message, DDL_ARCHIVE, reinterpret_cast<LPARAM>(pattern.c_str()));
}

void end_macro_dialog(int result) {
    HWND dialog = gDialogWork.dialog ? gDialogWork.dialog->window : gMacroDialogWindow;
    stop_timeout();
    if (dialog)
        ShowWindow(dialog, SW_HIDE);
    gPushButton = result;
    gDialogWork.done = true;
    gMacroDialogWindow = nullptr;
    if (result != kCancelButton)
        collect_results();
}

INT_PTR CALLBACK macro_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (lParam)
            on_control_command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        else if (LOWORD(wParam) == IDCANCEL && gMacroDialogWindow == window)
            end_macro_dialog(kCancelButton);
        return TRUE;
    case WM_TIMER:
        if (wParam == kTimeoutTimer && gMacroDialogWindow == window) {
            KillTimer(window, kTimeoutTimer);
            end_macro_dialog(kCancelButton);
        }
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && is_timed() && gMacroDialogWindow == window &&
            !belongs_to_dialog(reinterpret_cast<HWND>(lParam), window))
            end_macro_dialog(kCancelButton);
        return FALSE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (gMacroDialogWindow != window || !on_dialog_key(message, wParam, lParam))
            return FALSE;
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DRAWITEM: draw_icon(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CLOSE: DestroyWindow(window); return TRUE;
    case WM_DESTROY: on_destroy(window); return TRUE;
    default: return FALSE;
    }
}

LRESULT CALLBACK macro_control_subclass_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR) {
    const DialogControl* control = control_of_window(window);
    if (control && gMacroDialogWindow) {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DefSubclassProc(window, message, wParam, lParam);
        case WM_KEYDOWN:
            stop_timeout();
            if (on_control_key(*control, wParam))
                return 0;
            break;
        case WM_SYSKEYDOWN:
            if (is_timed()) {
                end_macro_dialog(kCancelButton);
                PostMessageW(gMainWindow, message, wParam, lParam);
                return 0;
            }
            break;
        case WM_CHAR:
            // Their keys have been dealt with above.
            if (wParam == L'\t' || wParam == 0x1B || (wParam == L'\r' && !control->returnIsNewLine))
                return 0;
            break;
        default: break;
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, macro_control_subclass_proc, 1);
    return DefSubclassProc(window, message, wParam, lParam);
}

namespace {

HWND first_focus() {
    const std::vector<DialogControl>& controls = gDialogWork.controls;
    const auto first = [&](auto test) -> HWND {
        const auto found = std::ranges::find_if(controls, test);
        return found == controls.end() ? nullptr : found->window;
    };
    const auto of_kind = [](ControlKind kind) { return [kind](const DialogControl& c) { return c.kind == kind; }; };
    for (const ControlKind kind :
         {ControlKind::EditText, ControlKind::EditPassword, ControlKind::ComboBox, ControlKind::ListBox})
        if (const HWND window = first(of_kind(kind)))
            return window;
    if (gDialogWork.defaultFocusId != 0)
        if (const HWND window = first([](const DialogControl& c) {
                return is_button_kind(c.kind) && c.identity == gDialogWork.defaultFocusId;
            }))
            return window;
    for (const ControlKind kind : {ControlKind::DefPushButton, ControlKind::PushButton, ControlKind::Icon})
        if (const HWND window = first(of_kind(kind)))
            return window;
    if (const HWND window = first([](const DialogControl& c) {
            return c.kind == ControlKind::RadioButton && c.group <= kMaxRadioGroups &&
                   gDialogWork.radios[c.group] == c.identity;
        }))
        return window;
    return first([](const DialogControl& c) {
        return c.kind == ControlKind::CheckBox && SendMessageW(c.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
}

bool is_untranslated(const MSG& message) {
    if (message.message == WM_SYSKEYDOWN)
        return message.wParam == VK_F10 || is_ascii_letter(static_cast<wchar_t>(message.wParam)) ||
               is_digit(static_cast<wchar_t>(message.wParam));
    return message.message == WM_KEYDOWN && message.wParam == VK_F10;
}

// Waits on the queue until the dialog has ended. A quit message ends it with 2 and is left for the main loop.
void wait_for_dialog() {
    while (!gDialogWork.done) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 0);
            end_macro_dialog(kCancelButton);
            break;
        }
        if (!is_untranslated(message))
            TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Only the character of the key that ended the dialog is dropped, not whatever came next.
void drop_closing_character() {
    const WPARAM key = std::exchange(gDialogWork.closingKey, 0);
    const wchar_t character = key == VK_RETURN ? L'\r' : key == VK_ESCAPE ? L'\x1B' : L'\0';
    MSG message;
    if (character && PeekMessageW(&message, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) && message.wParam == character)
        PeekMessageW(&message, message.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
}

void cmd_enddialog() {
    const bool refused = std::exchange(gDialogWork.ignoring, false);
    if (refused || !gMacroDialogWindow || !gDialogWork.dialog) {
        if (!refused && gMacroDialogWindow && !gDialogWork.dialog)
            gMacroDialogWindow = nullptr;
        gPushButton = kCancelButton;
        return;
    }
    MacroDialog& dialog = *gDialogWork.dialog;
    // Also for a dialog shown again, where dlg.resetnext may have replaced a control.
    dialog.controls = gDialogWork.controls;
    if (std::exchange(gDialogWork.building, false)) {
        dialog.checks = gDialogWork.checks;
        dialog.radios = gDialogWork.radios;
    }
    gDialogWork.replaceNext = false;
    gDialogWork.done = false;
    gResults.anyDescribed = true;
    // This is now the last dialog: cancelled, it leaves the states that it was shown with.
    gResults.checks = dialog.checks;
    gResults.radios = dialog.radios;
    if (gBatchMode)
        return end_macro_dialog(kCancelButton);
    ShowWindow(dialog.window, SW_SHOW);
    SetWindowPos(dialog.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(dialog.window);
    // Without a control for the keyboard, the dialog takes the keys itself.
    const HWND focus = first_focus();
    SetFocus(focus ? focus : dialog.window);
    if (dialog.timeoutMs > 0)
        SetTimer(dialog.window, kTimeoutTimer, static_cast<UINT>(dialog.timeoutMs), nullptr);
    const HWND shown = dialog.window;
    const ScopedValue waiting(gDialogWork.waiting, true);
    if (gMacroDialogShown)
        gMacroDialogShown(shown);
    wait_for_dialog();
    gDialogWork.done = false;
    drop_closing_character();
    if (gMainWindow)
        SetForegroundWindow(gMainWindow);
    wait_pumping_messages(1);
}

void cmd_resetdialog(const CommandArgs& args) {
    // As dialogbox reads its title, so that a quoted or packed one is found.
    const std::wstring title = control_text(std::wstring(trim_blanks(args.rest())));
    const auto found = std::ranges::find(gMacroDialogs, title, &MacroDialog::title);
    if (found == gMacroDialogs.end())
        return;
    if (found->window)
        DestroyWindow(found->window); // takes it off the list, and answers "cancel" in PushButton
    else
        gMacroDialogs.erase(found);
}

// NULL as the type or the id means the control clicked last.
DialogControl* find_dialog_control(std::wstring_view type, std::wstring_view id) {
    if (equals_ignoring_case(type, L"NULL") || equals_ignoring_case(id, L"NULL"))
        return control_of_window(gDialogWork.lastClicked);
    const int number = to_int(id);
    const std::wstring upper = to_upper(type);
    for (DialogControl& control : gDialogWork.controls) {
        if (control.identity != number)
            continue;
        const ControlKind kind = control.kind;
        const bool matches =
            (upper == L"PUSHBUTTON" && (kind == ControlKind::PushButton || kind == ControlKind::DefPushButton)) ||
            (upper == L"CHECKBOX" && kind == ControlKind::CheckBox) ||
            (upper == L"EDITTEXT" && kind == ControlKind::EditText) ||
            (upper == L"EDITPASSWORD" && kind == ControlKind::EditPassword) ||
            (upper == L"LISTBOX" && kind == ControlKind::ListBox) ||
            (upper == L"COMBOBOX" && kind == ControlKind::ComboBox) ||
            (upper.starts_with(L"RADIOBUTTON") && kind == ControlKind::RadioButton &&
             to_int(std::wstring_view(upper).substr(11)) == control.group + 1);
        if (matches)
            return &control;
    }
    return nullptr;
}

std::vector<std::wstring_view> two_fields_and_rest(std::wstring_view text) {
    std::vector<std::wstring_view> fields;
    for (int index = 0; index < 2; ++index) {
        const std::size_t comma = text.find(L',');
        fields.push_back(trim_blanks(text.substr(0, comma)));
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
    }
    fields.push_back(trim_start(text));
    return fields;
}

std::wstring_view arguments_of(const CommandArgs& args) {
    return args.rest();
}

void cmd_settext(const CommandArgs& args) {
    const auto fields = two_fields_and_rest(arguments_of(args));
    DialogControl* control = find_dialog_control(fields[0], fields[1]);
    if (!control) {
        refresh_screen();
        return show_message_box(L"Dialog/IDNotFound");
    }
    const std::wstring text = equals_ignoring_case(fields[2], L"NULL") ? L"" : std::wstring(fields[2]);
    if (control->kind == ControlKind::ListBox)
        SendMessageW(control->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else if (control->kind == ControlKind::ComboBox)
        SendMessageW(control->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else
        SetWindowTextW(control->window, text.c_str());
}

std::wstring without_ampersands(std::wstring_view text) {
    std::wstring plain;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == L'&' && (index + 1 >= text.size() || text[index + 1] != L'&'))
            continue;
        plain += text[index];
        if (text[index] == L'&')
            ++index;
    }
    return plain;
}

void cmd_gettext(const CommandArgs& args) {
    const auto fields = two_fields_and_rest(arguments_of(args));
    const DialogControl* control = find_dialog_control(fields[0], fields[1]);
    set_string_result(
        control ? std::wstring(truncated(without_ampersands(window_text(control->window)), kMaxControlTextUnits))
                : L"NULL");
}

constexpr CommandEntry kDialogCommands[] = {
    {L"enddialog", cmd_enddialog}, {L"resetdialog", cmd_resetdialog}, {L"dlg.settext", cmd_settext},
    {L"setdlgtext", cmd_settext},  {L"dlg.gettext", cmd_gettext},     {L"getdlgtext", cmd_gettext},
};
const Registration kCommandsRegistered(kDialogCommands);

int number_after(std::wstring_view suffix) {
    return to_int(suffix);
}

VarCell var_CheckBox(std::wstring_view suffix) {
    const int n = number_after(suffix);
    if (n < 1 || n > kMaxCheckBoxes || (!gResults.anyDescribed && !gMacroDialogWindow))
        return std::int64_t{0};
    return std::int64_t{gMacroDialogWindow ? gDialogWork.checks[n] : gResults.checks[n]};
}

VarCell var_RadioButton(std::wstring_view suffix) {
    const int n = number_after(suffix);
    if (n < 1 || n > kMaxRadioGroups || !gResults.anyDescribed)
        return std::int64_t{0};
    // Group n is the one that group box n began, whose controls have group n - 1.
    return std::int64_t{gResults.radios[n - 1]};
}

VarCell var_EditText(std::wstring_view suffix) {
    const int n = number_after(suffix);
    return n >= 1 && n <= kMaxEditFields ? gResults.editTexts[n] : L"";
}

VarCell var_ListBox(std::wstring_view suffix) {
    const int n = number_after(suffix);
    return n >= 1 && n <= kMaxListBoxes ? gResults.listTexts[n] : L"";
}

VarCell var_ListBoxNdx(std::wstring_view suffix) {
    const int n = number_after(suffix);
    return std::int64_t{n >= 1 && n <= kMaxListBoxes ? gResults.listIndexes[n] : 0};
}

VarCell var_ListBoxCnt(std::wstring_view suffix) {
    const int n = number_after(suffix);
    return std::int64_t{n >= 1 && n <= kMaxListBoxes ? gResults.listCounts[n] : 0};
}

constexpr SysVarEntry kDialogVariables[] = {
    {L"^CheckBox", var_CheckBox}, {L"^RadioButton", var_RadioButton}, {L"^EditText", var_EditText},
    {L"^ListBox", var_ListBox},   {L"^ListBoxNdx", var_ListBoxNdx},   {L"^ListBoxCnt", var_ListBoxCnt},
};
const Registration kVariablesRegistered(kDialogVariables);

} // namespace

std::optional<std::wstring> ask_common_input_string(std::wstring_view prompt, std::wstring_view defaultText) {
    constexpr std::wstring_view kCancelled = L"NULL";
    // Else a profile that sets nothing would seem to give the last answer again.
    set_user_variable(L"@CommonString", std::wstring(kCancelled));
    if (!call_command(L"QxCommonInputString", {prompt, defaultText, L"140", L"75"}))
        return std::nullopt;
    const std::optional<VarCell> answer = user_variable(L"@CommonString");
    const std::wstring text = answer ? to_text(*answer) : std::wstring(kCancelled);
    return text == kCancelled ? std::nullopt : std::optional(text);
}

void discard_unfinished_dialog() {
    gDialogWork.ignoring = false;
    gDialogWork.replaceNext = false;
    if (!gMacroDialogWindow || gDialogWork.waiting)
        return;
    const HWND window = std::exchange(gMacroDialogWindow, nullptr);
    gPushButton = kCancelButton; // whoever asked reads no answer of an earlier dialog
    // One being described goes; one described before, that was to be shown again, stays hidden as it was.
    if (std::exchange(gDialogWork.building, false))
        DestroyWindow(window);
}

void destroy_macro_dialogs() {
    while (!gMacroDialogs.empty()) {
        const HWND window = gMacroDialogs.front().window;
        if (window && IsWindow(window))
            DestroyWindow(window);
        else
            gMacroDialogs.pop_front();
    }
    gMacroDialogWindow = nullptr;
}
