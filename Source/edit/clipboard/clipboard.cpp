#include "edit/clipboard/clipboard.h"

#include "StdLib/handles.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/blocks/blocks.h"
#include "edit/blocks/marked_text.h"
#include "edit/forms/field_job.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paragraph.h"
#include "macro/interpreter/command.h"
#include "macro/variables/system_variable.h"
#include "screen/app/main_window.h"

#include <algorithm>

namespace {

constexpr int kOpenAttempts = 20;
constexpr DWORD kOpenRetryMs = 10;

MarkType gCopyMarkType = MarkType::Character;

// Holds the same text as CF_UNICODETEXT, and shows that Tavolex put it there.
UINT own_format() {
    static const UINT format = RegisterClipboardFormatW(L"QxDoc");
    return format;
}

bool open_clipboard() {
    for (int attempt = 1; attempt < kOpenAttempts; ++attempt) {
        if (OpenClipboard(gMainWindow))
            return true;
        Sleep(kOpenRetryMs);
    }
    return OpenClipboard(gMainWindow);
}

bool set_clipboard_text(UINT format, const std::wstring& text) {
    Owned<HGLOBAL, GlobalFree> memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    auto* const units = static_cast<wchar_t*>(memory ? GlobalLock(memory.get()) : nullptr);
    if (!units)
        return false;
    std::copy_n(text.c_str(), text.size() + 1, units);
    GlobalUnlock(memory.get());
    if (!SetClipboardData(format, memory.get()))
        return false;
    std::ignore = memory.release(); // the clipboard's from now on
    return true;
}

// Another program's text need not end in a NUL.
std::wstring get_clipboard_text(UINT format) {
    const HANDLE memory = GetClipboardData(format);
    const auto* const units = static_cast<const wchar_t*>(memory ? GlobalLock(memory) : nullptr);
    if (!units)
        return {};
    const ScopeExit unlock([memory] { GlobalUnlock(memory); });
    return {units, std::find(units, units + GlobalSize(memory) / sizeof(wchar_t), L'\0')};
}

ClipSource clipboard_source() {
    if (IsClipboardFormatAvailable(own_format()))
        return GetClipboardOwner() == gMainWindow ? ClipSource::ThisProcess : ClipSource::PlainText;
    return IsClipboardFormatAvailable(html_clipboard_format()) ? ClipSource::WebPage : ClipSource::PlainText;
}

MarkType clipboard_type() {
    return clipboard_source() == ClipSource::ThisProcess ? gCopyMarkType : MarkType::Character;
}

bool ends_in_break(const Mark& mark) {
    if (mark.type == MarkType::Line)
        return mark.lastLineNo < last_line_no(*mark.document);
    return mark.type == MarkType::Character && covers_last_break(mark);
}

void cmd_copy_clipboard() {
    copy_mark_to_clipboard();
}

void cmd_cut_clipboard() {
    if (require_writable_mark() && copy_mark_to_clipboard())
        cmd_delete_mark();
}

std::wstring var_Clipboard() {
    return read_clipboard().value_or(ClipText()).text;
}

std::wstring var_ClipboardType() {
    const MarkType type = clipboard_type();
    return type == MarkType::Line ? L"LINE" : type == MarkType::Block ? L"BLOCK" : L"CHAR";
}

bool var_IsClipboardEmpty() {
    return !IsClipboardFormatAvailable(CF_TEXT) && !IsClipboardFormatAvailable(RegisterClipboardFormatW(L"SarnokDoc"));
}

constexpr CommandEntry kClipboardCommands[] = {
    {L"copy clipboard", cmd_copy_clipboard},
    {L"cut clipboard", cmd_cut_clipboard, kChangesDocument},
};
const Registration kCommandsRegistered(kClipboardCommands);

constexpr SysVarEntry kClipboardVariables[] = {
    {L"Clipboard", var_Clipboard},
    {L"ClipboardType", var_ClipboardType},
    {L"IsClipboardEmpty", var_IsClipboardEmpty},
};
const Registration kVariablesRegistered(kClipboardVariables);

// In a table a character mark is copied as its cell holds it, without the borders and the cells beside it.
ClipText clip_text_for_copy() {
    if (gCurrentMark->type != MarkType::Character || !mark_within_current_field())
        return clip_text_of_mark();
    const FieldJob job;
    mark_into_field_job();
    return clip_text_of_mark();
}

} // namespace

OpenedClipboard::OpenedClipboard() : isOpen_(open_clipboard()) {}

OpenedClipboard::~OpenedClipboard() {
    if (isOpen_)
        CloseClipboard();
}

UINT html_clipboard_format() {
    static const UINT format = RegisterClipboardFormatW(L"HTML Format");
    return format;
}

// Within the margins, a character mark inside one paragraph is copied as the paragraph's text, without the breaks
// and the indentation that the margins made, its lines joined as reflow joins them. Empty when the mark is no such
// mark.
std::optional<std::wstring> paragraph_text_of_mark(const Mark& mark) {
    if (!gMarginsOn || mark.type != MarkType::Character || mark.firstLineNo == mark.lastLineNo)
        return std::nullopt;
    Document& document = *mark.document;
    const LineNo end = find_paragraph_end(document, mark.firstLineNo);
    if (end >= 0 && end <= mark.lastLineNo)
        return std::nullopt;
    std::wstring text;
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(document, lineNo);
        // A soft row's blanks are text of its line, not indentation, and it goes on its line without a break.
        const bool softRow = continues_soft_line(find_line(document, lineNo));
        const int firstNonBlank = softRow ? 0 : leading_blanks(line);
        const int from = std::max(firstNonBlank, lineNo == mark.firstLineNo ? mark.firstIndex : 0);
        const int to = lineNo == mark.lastLineNo ? std::min(mark.lastIndex + 1, length_of(line)) : length_of(line);
        if (from >= to)
            continue;
        const std::wstring_view piece = line.substr(from, to - from);
        if (!softRow && blank_joins_lines(text, piece))
            text += L' ';
        text += piece;
    }
    return text;
}

ClipText clip_text_of_mark() {
    const Mark& mark = *gCurrentMark;
    if (std::optional<std::wstring> paragraph = paragraph_text_of_mark(mark))
        return {.text = std::move(*paragraph), .type = mark.type};
    ClipText clip{.text = {}, .type = mark.type};
    // Soft rows are one line of the file, joined as the writer joins them; a block takes each row as it is shown.
    const auto breaks_after = [&](LineNo lineNo) {
        return mark.type == MarkType::Block || !continues_soft_line(find_line(*mark.document, lineNo + 1));
    };
    for (LineNo lineNo = mark.firstLineNo; lineNo <= mark.lastLineNo; ++lineNo) {
        clip.text += marked_piece(mark, lineNo);
        if ((lineNo < mark.lastLineNo || ends_in_break(mark)) && breaks_after(lineNo))
            clip.text += L"\r\n";
    }
    return clip;
}

bool write_clipboard(const ClipText& clip) {
    const OpenedClipboard clipboard;
    if (!clipboard || !EmptyClipboard())
        return false;
    gCopyMarkType = clip.type;
    return set_clipboard_text(CF_UNICODETEXT, clip.text) && set_clipboard_text(own_format(), clip.text);
}

std::optional<ClipText> read_clipboard() {
    const OpenedClipboard clipboard;
    if (!clipboard)
        return std::nullopt;
    const UINT format = IsClipboardFormatAvailable(own_format()) ? own_format() : CF_UNICODETEXT;
    return ClipText{get_clipboard_text(format), clipboard_type(), clipboard_source()};
}

bool copy_mark_to_clipboard() {
    if (!*gCurrentMark || write_clipboard(clip_text_for_copy()))
        return true;
    gErrorKey = L"Clipboard/Busy";
    return false;
}
