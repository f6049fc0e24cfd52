// The system clipboard. Text travels as plain UTF-16; the shape of the mark that it came from is remembered here, and
// holds for as long as the clipboard is this process's.
#pragma once

#include "edit/marks/mark.h"

#include <windows.h>

// The clipboard, open for the length of a scope. Waits a moment for another program to let go of it.
class [[nodiscard]] OpenedClipboard {
public:
    OpenedClipboard();
    ~OpenedClipboard();
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

    explicit operator bool() const { return isOpen_; }

private:
    bool isOpen_;
};

// Registered on first use.
UINT html_clipboard_format();

enum class ClipSource { ThisProcess, PlainText, WebPage };

struct ClipText {
    std::wstring text;
    MarkType type = MarkType::Character;
    ClipSource source = ClipSource::ThisProcess;
};

// The current mark, which must be set. Lines end in CR LF.
ClipText clip_text_of_mark();

[[nodiscard]] bool write_clipboard(const ClipText& clip);

// Empty when the clipboard is busy. One that holds no text gives an empty text.
std::optional<ClipText> read_clipboard();

// Does nothing without a mark. False, with "Clipboard/Busy" pending, when the text did not get there.
bool copy_mark_to_clipboard();
