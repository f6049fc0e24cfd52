#include "aids/suggest/suggestion_dialog.h"

#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/suggest/suggest_ids.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "screen/services.h"

namespace {

constexpr int kMostLabelled = 10;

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
            return choose(dialog, static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0))), 0;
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

void fill_suggestion_list(HWND dialog) {
    SetWindowTextW(dialog, get_message_text(L"SuggestWord/Title").c_str());
    const HWND list = GetDlgItem(dialog, IDC_SUGGESTION_LIST);
    int number = 0;
    for (const std::wstring_view suggestion : *gDialog->suggestions) {
        ++number;
        const std::wstring label = number <= kMostLabelled ? formatted(L"%d> ", number % 10) : L"   ";
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(concat(label, suggestion).c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    gDialog->listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(suggestion_list_key_proc)));
    const POINT caret = caret_screen_point();
    SetWindowPos(dialog, HWND_TOP, caret.x, caret.y, 0, 0, SWP_NOSIZE);
    SetFocus(list);
}

INT_PTR CALLBACK suggestion_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: fill_suggestion_list(dialog); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SUGGESTION_LIST && HIWORD(wParam) == LBN_DBLCLK)
            choose(dialog, static_cast<int>(SendDlgItemMessageW(dialog, IDC_SUGGESTION_LIST, LB_GETCURSEL, 0, 0)));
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
        DialogBoxW(gInstance, L"QX_SUGGEST_SELECT", gMainWindow, suggestion_dialog_proc);
    return state.answer;
}

} // namespace

SuggestionAnswer (*gAskSuggestion)(const std::vector<std::wstring_view>& suggestions) = ask_in_dialog;
