#include "aids/search/replace_question.h"

#include "aids/search/search_ids.h"
#include "screen/app/instances.h"
#include "screen/app/main_window.h"

#include <windows.h>

namespace {

INT_PTR CALLBACK replace_query_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        place_near_caret(dialog, CaretPlace::Setting);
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
