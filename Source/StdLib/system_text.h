// Text of any length from the Windows calls that fill a buffer.
#pragma once

#include <windows.h>

#include <string>

// `fill(buffer, size)` returns the length of the text, or at least `size` when it did not fit. Failure gives "".
std::wstring system_text(auto fill) {
    for (std::wstring text(MAX_PATH, L'\0');; text.resize(text.size() * 2)) {
        const std::size_t length = fill(text.data(), static_cast<DWORD>(text.size()));
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
    }
}
