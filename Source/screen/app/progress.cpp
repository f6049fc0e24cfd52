#include "screen/app/progress.h"

#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/progress_ids.h"

#include <commctrl.h>

HWND gProgressDialog = nullptr;

namespace {

bool gProgressCancel = false;

INT_PTR CALLBACK progress_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_PROGRESS_CANCEL) {
        gProgressCancel = true;
        return TRUE;
    }
    if (message == WM_CLOSE) {
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    return FALSE;
}

void handle_dialog_messages() {
    MSG message{};
    while (PeekMessageW(&message, gProgressDialog, 0, 0, PM_REMOVE)) {
        // This one passes every filter, and is meant for the main loop.
        if (message.message == WM_QUIT)
            return PostQuitMessage(static_cast<int>(message.wParam));
        if (!IsDialogMessageW(gProgressDialog, &message))
            DispatchMessageW(&message);
    }
}

} // namespace

ProgressDialog::ProgressDialog(std::wstring_view title) {
    if (gProgressDialog || gBatchMode)
        return;
    window_.reset(CreateDialogW(gInstance, L"SPELL_PROGRESS", gMainWindow, progress_dialog_proc));
    gProgressDialog = window_.get();
    gProgressCancel = false;
    SetWindowTextW(gProgressDialog, std::wstring(title).c_str());
    ShowWindow(gProgressDialog, SW_SHOW);
    UpdateWindow(gProgressDialog);
}

ProgressDialog::~ProgressDialog() {
    if (window_)
        gProgressDialog = nullptr;
}

bool ProgressDialog::set_progress(std::wstring_view text, std::int64_t done, std::int64_t total) {
    if (!gProgressDialog)
        return true;
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 0;
    SetDlgItemTextW(gProgressDialog, IDC_PROGRESS_TEXT, std::wstring(text).c_str());
    SendDlgItemMessageW(gProgressDialog, IDC_PROGRESS_BAR, PBM_SETPOS,
                        static_cast<WPARAM>(std::clamp(percent, 0.0, 100.0)), 0);
    handle_dialog_messages();
    return !gProgressCancel;
}
