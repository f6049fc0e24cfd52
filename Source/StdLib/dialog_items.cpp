#include "StdLib/dialog_items.h"

#include <algorithm>

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(std::max(GetWindowTextW(window, text.data(), static_cast<int>(text.size())), 0)));
    return text;
}

std::wstring control_text(HWND dialog, int control) {
    return window_text(GetDlgItem(dialog, control));
}

std::wstring control_text(HWND dialog, int control, int maxUnits) {
    std::wstring text(static_cast<std::size_t>(std::max(maxUnits, 0)) + 1, L'\0');
    text.resize(GetDlgItemTextW(dialog, control, text.data(), static_cast<int>(text.size())));
    return text;
}

bool ticked(HWND dialog, int control) {
    return IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

void tick(HWND dialog, int control, bool on) {
    CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED);
}

void enable(HWND dialog, int control, bool on) {
    EnableWindow(GetDlgItem(dialog, control), on);
}
