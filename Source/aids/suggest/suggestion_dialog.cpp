#include "aids/suggest/suggestion_dialog.h"

#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/phrases/phrase_dialogs.h"
#include "aids/phrases/phrase_ids.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/ui/macro_dialogs.h"
#include "screen/services.h"

namespace {

// Posted by the dialog to itself once it is up, so that tests can act in it as the user would.
constexpr UINT kSuggestionDialogShown = WM_APP + 41;

struct DialogState {
    const std::vector<std::wstring_view>* suggestions = nullptr;
    SuggestionAnswer answer;
    WNDPROC listProc = nullptr;
};

DialogState* gDialog = nullptr;

void choose(HWND dialog, int line) {
    if (line < 0 || line >= std::ssize(*gDialog->suggestions))
        return;
    gDialog->answer = {std::wstring((*gDialog->suggestions)[line]), HitMove::Next};
    EndDialog(dialog, 0);
}

void move_on(HWND dialog, HitMove move) {
    gDialog->answer = {std::nullopt, move};
    EndDialog(dialog, -1);
}

// "1".."9" and "0" choose the first ten lines, as do "a".."i" and "`".
int line_of_key(wchar_t unit) {
    if (unit >= L'1' && unit <= L'9')
        return unit - L'1';
    if (unit == L'0' || unit == L'`')
        return 9;
    if (unit >= L'a' && unit <= L'i')
        return unit - L'a';
    return -1;
}

LRESULT CALLBACK suggestion_list_key_proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND dialog = GetParent(list);
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (message == WM_CHAR) {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit == L' ' || unit == L'\r')
            return choose(dialog, static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0))), 0;
        if (unit == L'\x1B')
            return move_on(dialog, HitMove::Stop), 0;
        if (const int line = line_of_key(unit); line >= 0)
            return choose(dialog, line), 0;
    }
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_TAB: return move_on(dialog, HitMove::Next), 0;
        case VK_HOME: return move_on(dialog, HitMove::First), 0;
        case VK_END: return move_on(dialog, HitMove::Last), 0;
        default: break;
        }
    }
    return CallWindowProcW(gDialog->listProc, list, message, wParam, lParam);
}

// The list stands at the caret, as wide as its widest line and as high as its lines, within the screen.
void place_suggestion_list(HWND dialog, const std::vector<std::wstring>& lines) {
    const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
    int width = widest_choice_line(dialog, lines).cx;
    int scrollBar = 0;
    if (const int screenWidth = GetSystemMetrics(SM_CXSCREEN); width > screenWidth - 100) {
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
        width = screenWidth - 100;
        scrollBar = GetSystemMetrics(SM_CYHSCROLL);
    }
    const auto itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int height = static_cast<int>(
        std::min(std::ssize(lines) * (itemHeight + 1) + 2 + scrollBar, GetSystemMetrics(SM_CYSCREEN) - 40LL));
    const POINT caret = caret_screen_point();
    MoveWindow(dialog, caret.x, caret.y, width + 100, height + 100, FALSE);
    MoveWindow(list, 10, 6, width + 50, height + 20, FALSE);
}

void fill_suggestion_list(HWND dialog) {
    SetWindowTextW(dialog, get_message_text(L"SuggestWord/Title").c_str());
    const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
    std::vector<std::wstring> lines;
    for (const std::wstring_view suggestion : *gDialog->suggestions) {
        lines.push_back(concat(formatted(L"%d> ", std::ssize(lines) + 1), suggestion));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines.back().c_str()));
    }
    place_suggestion_list(dialog, lines);
    SendMessageW(list, LB_SETSEL, TRUE, 0);
    SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
    gDialog->listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(suggestion_list_key_proc)));
    SetFocus(list);
}

int current_line(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_PHRASE_LIST, LB_GETCARETINDEX, 0, 0));
}

INT_PTR CALLBACK suggestion_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fill_suggestion_list(dialog);
        PostMessageW(dialog, kSuggestionDialogShown, 0, 0);
        return FALSE;
    case kSuggestionDialogShown:
        if (gMacroDialogShown)
            gMacroDialogShown(dialog);
        return TRUE;
    case WM_DRAWITEM: draw_choice_line(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case LB_SELECTSTRING:
        gDialog->answer = {std::wstring(reinterpret_cast<const wchar_t*>(lParam)), HitMove::Next};
        EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_PHRASE_LIST && HIWORD(wParam) == LBN_DBLCLK))
            choose(dialog, current_line(dialog));
        else if (LOWORD(wParam) == IDCANCEL)
            move_on(dialog, HitMove::Stop);
        return TRUE;
    case WM_CLOSE: move_on(dialog, HitMove::Stop); return TRUE;
    default: return FALSE;
    }
}

SuggestionAnswer ask_in_dialog(const std::vector<std::wstring_view>& suggestions) {
    DialogState state{&suggestions, {std::nullopt, HitMove::Stop}};
    const ScopedValue current(gDialog, &state);
    if (!gBatchMode)
        DialogBoxW(gInstance, L"QX_PHRASE_SELECT", gMainWindow, suggestion_dialog_proc);
    return state.answer;
}

} // namespace

SuggestionAnswer (*gAskSuggestion)(const std::vector<std::wstring_view>& suggestions) = ask_in_dialog;
