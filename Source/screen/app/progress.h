// The progress dialog of long operations, with its bar and cancel button.
#pragma once

#include "StdLib/handles.h"

#include <cstdint>
#include <string_view>

// Null while no operation shows it.
extern HWND gProgressDialog;

// Open for the length of a scope. Nested operations share the outermost one's dialog; batch mode shows none.
class ProgressDialog {
public:
    explicit ProgressDialog(std::wstring_view title);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Lets the dialog's own messages through and leaves all others queued. False once the user has cancelled.
    [[nodiscard]] bool set_progress(std::wstring_view text, std::int64_t done, std::int64_t total);

private:
    OwnedWindow window_; // empty in a nested operation
};
