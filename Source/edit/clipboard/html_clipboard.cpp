#include "edit/clipboard/html_clipboard.h"

#include "StdLib/handles.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/clipboard/clipboard.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/html_fill.h"
#include "edit/marks/mark.h"
#include "edit/undo/undo.h"
#include "macro/builtins/outside_programs.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/results.h"
#include "screen/paint/refresh.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct HeaderField {
    std::string_view name;
    std::size_t numberOffset; // from the name's start
};

// Eight digits and the CR after them.
constexpr std::size_t kNumberBytes = 9;

std::optional<std::size_t> header_value(std::string_view data, std::string_view name) {
    const auto find = [&](std::string_view marker) -> std::optional<std::size_t> {
        const std::size_t found = data.find(marker);
        return found == std::string_view::npos ? std::nullopt : std::optional(found);
    };
    if (name == "StartHTML")
        return find("<html>");
    if (name == "EndHTML")
        return data.size();
    if (name == "StartFragment")
        return find("<!--StartFrag");
    return find("<!--EndFrag");
}

// The files of one paste, in the temporary folder, deleted with it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring_view suffix) {
        std::wstring name(MAX_PATH, L'\0');
        if (GetTempFileNameW(gTempDir.c_str(), L"QX", 0, name.data()) == 0)
            return;
        name.resize(name.find(L'\0'));
        DeleteFileW(name.c_str());
        path_ = concat(name, suffix);
    }
    ~TemporaryFile() {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

std::string clipboard_bytes(UINT format) {
    const HANDLE memory = GetClipboardData(format);
    const auto* const bytes = static_cast<const char*>(memory ? GlobalLock(memory) : nullptr);
    if (!bytes)
        return {};
    const ScopeExit unlock([memory] { GlobalUnlock(memory); });
    return {bytes, std::find(bytes, bytes + GlobalSize(memory), '\0')};
}

bool set_clipboard_bytes(UINT format, std::string_view bytes) {
    Owned<HGLOBAL, GlobalFree> memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1));
    auto* const target = static_cast<char*>(memory ? GlobalLock(memory.get()) : nullptr);
    if (!target)
        return false;
    std::ranges::copy(bytes, target);
    target[bytes.size()] = '\0';
    GlobalUnlock(memory.get());
    if (!SetClipboardData(format, memory.get()))
        return false;
    std::ignore = memory.release(); // the clipboard's from now on
    return true;
}

void cmd_copyhtml2clip(const CommandArgs& args) {
    const std::optional<std::wstring> name = get_command_argument(args, 1);
    std::optional<InputFile> file = name ? InputFile::open(*name) : std::nullopt;
    if (!file) {
        gErrorKey = L"PasteFromHtml/filenotfound";
        return;
    }
    const OpenedClipboard clipboard;
    if (!clipboard || !EmptyClipboard()) {
        gErrorKey = L"Clipboard/Busy";
        return;
    }
    std::string data = file->read(static_cast<std::size_t>(file->size()));
    if (file->failed()) {
        gErrorKey = L"PasteFromHtml/filenotfound";
        return;
    }
    if (!data.empty() && !set_clipboard_bytes(html_clipboard_format(), with_html_offsets(std::move(data))))
        gErrorKey = L"Clipboard/Busy";
}

// The converter's text, read with the encoding it was written in. Nothing when it wrote nothing.
std::optional<std::vector<std::wstring>> converted_text(const std::string& page) {
    const TemporaryFile html(L".html");
    const TemporaryFile out(L".out");
    if (html.path().empty() || out.path().empty() || !replace_file(html.path(), std::string(kUtf8Mark) + page))
        return std::nullopt;
    change_message(get_message_text(L"PasteFromHtml/Html2txt"));
    if (!path_exists(html_converter_path()) || !run_hidden_and_wait(html_converter_path(), {html.path(), out.path()}))
        return std::nullopt;
    constexpr int kLooks = 52;
    constexpr DWORD kLookIntervalMs = 100;
    for (int look = 0; look < kLooks && !path_exists(out.path()); ++look)
        Sleep(kLookIntervalMs);
    return read_text_lines(out.path());
}

// The converted text, its tables filled, in a scratch document that no undo step knows.
void fill_converted(Document& converted, const std::vector<std::wstring>& text) {
    const ScopedValue noUndo(gUndoEnabled, false);
    for (const std::wstring& line : text)
        append_line(converted, line);
    append_line(converted, {});
    fill_forms_from_data(converted);
}

// A profile beside the converter may tidy the converted text further: its macro ReflowFullTxt runs on it. The profile
// is read once a run.
void tidy_converted(Document& converted) {
    static bool profileLoaded = false;
    const std::wstring profile = join_path(join_path(gProgramDir, L"pdfconv"), L"ReflowAll.pro");
    if (!path_exists(profile))
        return;
    if (!profileLoaded)
        profileLoaded = load_profile(profile);
    if (!profileLoaded)
        return;
    const ScopedValue noUndo(gUndoEnabled, false);
    Document& owner = *gCurrentDocument;
    make_current(converted);
    select_line(0);
    run_text(MacroText(L"[ReflowFullTxt]"));
    make_current(owner);
}

void cmd_paste_html_clipboard() {
    gError = 0;
    std::string data;
    {
        const OpenedClipboard clipboard;
        if (!clipboard || !IsClipboardFormatAvailable(html_clipboard_format())) {
            gInfoKey = L"PasteFromHtml/HTMLCliboardNotAvailable";
            gError = 1;
            return;
        }
        data = clipboard_bytes(html_clipboard_format());
    }
    if (data.empty()) {
        gInfoKey = L"PasteFromHtml/NoData";
        gError = 2;
        return;
    }
    const std::optional<std::string> page = page_of_clipboard_html(data);
    if (!page) {
        gErrorKey = L"PasteFromHtml/NotHTML";
        gError = 1;
        return;
    }
    open_message(get_message_text(L"PasteFromHtml/gethtml"));
    const ScopeExit closeMessage(close_message);
    std::optional<std::vector<std::wstring>> text = converted_text(*page);
    if (!text) {
        gError = 1;
        refresh_screen();
        message_box(get_message_text(L"PasteFromHtml/Html2txtErr"));
        return;
    }
    Document converted;
    converted.fileName = L".formx";
    fill_converted(converted, *text);
    tidy_converted(converted);
    Document& document = *gCurrentDocument;
    const LineNo belowLineNo = document.currentLineNo + 1;
    for (LineNo lineNo = 0; lineNo < converted.totalLines; ++lineNo)
        insert_line_at(document, belowLineNo + lineNo, line_text(converted, lineNo));
    shift_marks_for_insertion(document, belowLineNo, converted.totalLines);
    gDragAnchor.reset();
    cursor_down(converted.totalLines);
}

constexpr CommandEntry kHtmlClipboardCommands[] = {
    {L"copyhtml2clip", cmd_copyhtml2clip, kChangesDocument},
    {L"paste_html clipboard", cmd_paste_html_clipboard, kChangesDocument},
};
const Registration kCommandsRegistered(kHtmlClipboardCommands);

} // namespace

std::string with_html_offsets(std::string data) {
    constexpr HeaderField kFields[] = {
        {"StartHTML", 10},
        {"EndHTML", 8},
        {"StartFragment", 14},
        {"EndFragment", 12},
    };
    for (const auto& [name, numberOffset] : kFields) {
        const std::size_t found = data.find(name);
        const std::optional<std::size_t> value = header_value(data, name);
        if (found == std::string::npos || !value || found + numberOffset + kNumberBytes > data.size())
            continue;
        char digits[kNumberBytes + 1];
        std::snprintf(digits, sizeof digits, "%08zu\r", *value);
        data.replace(found + numberOffset, kNumberBytes, digits, kNumberBytes);
    }
    return data;
}

std::optional<std::string> page_of_clipboard_html(std::string_view data) {
    std::size_t start = data.find("<html");
    if (start == std::string_view::npos)
        start = data.find("<HTML");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view page = data.substr(start);
    for (const std::string_view end : {"</html>", "</HTML>"})
        if (const std::size_t found = page.find(end); found != std::string_view::npos)
            return std::string(page.substr(0, found + end.size()));
    return std::string(page);
}

std::wstring html_converter_path() {
    return join_path(join_path(gProgramDir, L"pdfconv"), L"wispstrip.exe");
}
