#include "aids/search/replace_question.h"

#include "aids/search/search_ids.h"
#include "edit/cursor/caret.h"
#include "screen/app/main_window.h"

#include <windows.h>

namespace {

// Keeps the dialog on the screen that holds the caret.
void place_beside_caret(HWND dialog) {
    const POINT caret = caret_screen_point();
    RECT rectangle{};
    GetWindowRect(dialog, &rectangle);
    const int width = rectangle.right - rectangle.left;
    const int height = rectangle.bottom - rectangle.top;
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    GetMonitorInfoW(MonitorFromPoint(caret, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    int left = std::clamp<int>(caret.x, work.left, std::max<int>(work.left, work.right - width));
    int top = caret.y + 4;
    if (top + height > work.bottom)
        top = std::max<int>(work.top, caret.y - height - 24);
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK replace_query_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        place_beside_caret(dialog);
        SetFocus(GetDlgItem(dialog, IDC_REPLACE_QUERY_YES));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_REPLACE_QUERY_YES: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::Yes)); return TRUE;
    case IDC_REPLACE_QUERY_NO: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::No)); return TRUE;
    case IDC_REPLACE_QUERY_NO_MORE: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::All)); return TRUE;
    case IDCANCEL:
    case IDC_REPLACE_QUERY_BREAK: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::Cancel)); return TRUE;
    default: return FALSE;
    }
}

} // namespace

ReplaceAnswer ask_replace_question() {
    const INT_PTR answer = DialogBoxW(gInstance, L"QX_REPLACE_QUERY", gMainWindow, replace_query_proc);
    if (answer <= 0 || answer > static_cast<INT_PTR>(ReplaceAnswer::All))
        return ReplaceAnswer::Cancel;
    return static_cast<ReplaceAnswer>(answer);
}
