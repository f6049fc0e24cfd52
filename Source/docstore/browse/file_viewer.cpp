#include "docstore/browse/file_viewer.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/browse/navigation.h"
#include "docstore/browse/view_file_ids.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/load.h"
#include "docstore/model/working_line.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <array>

namespace {

constexpr int kPreviewTextLines = 65;
constexpr std::size_t kPreviewLineUnits = 4096;
constexpr std::size_t kDumpBlockBytes = 16 * 1024;
constexpr std::wstring_view kDumpHeading = L"           00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F";
constexpr std::wstring_view kDumpRule = L"           -----------------------------------------------";

std::wstring text_preview(InputFile& file, int codePage) {
    LineReader reader(file, codePage, detect_line_end(file, codePage), kPreviewLineUnits);
    std::wstring text;
    for (int lineNo = 0; lineNo < kPreviewTextLines; ++lineNo) {
        const auto line = reader.read_text_line();
        if (!line)
            break;
        if (length_of(text) + length_of(*line) + 2 > PreviewText::kMaxUnits)
            break;
        text.append(*line).append(L"\r\n");
    }
    return text;
}

std::wstring dump_preview(InputFile& file) {
    PreviewText preview;
    file.seek(0);
    std::int64_t offset = 0;
    // A full preview ends the dump, so that a big file is not read to its end for nothing.
    for (std::string block = file.read(kDumpBlockBytes); !block.empty(); block = file.read(kDumpBlockBytes)) {
        if (!add_hex_dump(preview, block, offset) || std::ssize(block) < static_cast<std::ptrdiff_t>(kDumpBlockBytes))
            break;
        offset += std::ssize(block);
    }
    return preview.text();
}

std::wstring file_preview(const std::wstring& path) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return {};
    const TextTest test = is_text_file(*file);
    return test.is_text() ? text_preview(*file, test.encoding.codePage) : dump_preview(*file);
}

std::wstring folder_preview(const std::wstring& folder) {
    PreviewText preview;
    for (const std::wstring& line : folder_preview_lines(folder))
        if (!preview.add_line(line))
            break;
    return preview.text();
}

// The dialog

struct ViewerState {
    std::wstring given; // the argument of `dir.view`; empty to follow the listing's cursor
    bool openEntry = false;
};

WNDPROC gTextProc = nullptr;

void load_preview(HWND dialog) {
    const auto* state = reinterpret_cast<const ViewerState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    std::wstring path = state->given;
    bool isFolder = false;
    if (path.empty() && is_listing_document() && gCurrentDocument->currentLineNo > 1) {
        const EntryKind kind = cursor_entry_kind();
        isFolder = kind == EntryKind::Folder || kind == EntryKind::Drive;
        path = kind == EntryKind::Drive ? gLineBuf.substr(0, 2) + L'\\' : cursor_entry_path().value_or(L"");
    }
    SetWindowTextW(dialog, path.c_str());
    SetDlgItemTextW(dialog, IDC_VIEW_TEXT, path.empty() ? L"" : preview_of(path, isFolder).c_str());
}

// Beside the text of the pane, over its right three quarters.
void place_viewer(HWND dialog) {
    RECT pane{};
    GetWindowRect(gCurrentPane->window, &pane);
    const int width = pane.right - pane.left + 1;
    const int height = pane.bottom - pane.top - 15;
    MoveWindow(dialog, pane.left + width / 4, pane.top - 32, 3 * width / 4, height, TRUE);
    MoveWindow(GetDlgItem(dialog, IDC_VIEW_TEXT), 5, 5, 3 * width / 4 - 10, height - 30, TRUE);
}

void move_listing_cursor(HWND dialog, WPARAM key) {
    if (!is_listing_document())
        return;
    switch (key) {
    case VK_PRIOR: cursor_page_up(); break;
    case VK_NEXT: cursor_page_down(); break;
    case VK_UP: cursor_up(); break;
    default: cursor_down(); break;
    }
    gErrorKey = {};
    refresh_screen();
    load_preview(dialog);
}

LRESULT CALLBACK viewer_text_proc(HWND text, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND dialog = GetParent(text);
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_RETURN:
        case VK_SPACE:
            reinterpret_cast<ViewerState*>(GetWindowLongPtrW(dialog, DWLP_USER))->openEntry = true;
            EndDialog(dialog, IDOK);
            return 0;
        case VK_ESCAPE: EndDialog(dialog, IDCANCEL); return 0;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN: move_listing_cursor(dialog, wParam); return 0;
        default: break;
        }
    }
    if (message == WM_CHAR && (wParam == L'\r' || wParam == L' ' || wParam == 0x1b))
        return 0;
    return CallWindowProcW(gTextProc, text, message, wParam, lParam);
}

INT_PTR CALLBACK viewer_proc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const HWND text = GetDlgItem(dialog, IDC_VIEW_TEXT);
        gTextProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(viewer_text_proc)));
        place_viewer(dialog);
        load_preview(dialog);
        SetFocus(text);
        return FALSE;
    }
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

void cmd_dir_view(const CommandArgs& args) {
    ViewerState state{args.argument_count() ? get_command_argument(args, kAllArguments).value_or(L"") : L""};
    // A folder's preview is built apart, so the listing behind keeps its own columns.
    DialogBoxParamW(gInstance, L"QX_VIEWFILE", gMainWindow, viewer_proc, reinterpret_cast<LPARAM>(&state));
    if (state.openEntry)
        open_listing_entry();
}

constexpr CommandEntry kViewerCommands[] = {{L"dir.view", cmd_dir_view}, {L"viewfile", cmd_dir_view}};
const Registration kCommandsRegistered(kViewerCommands);

} // namespace

bool PreviewText::add_line(std::wstring_view line) {
    if (lineEnds_ >= kMaxLineEnds || length_of(text_) + length_of(line) + 2 > kMaxUnits)
        return false;
    text_.append(line).append(L"\r\n");
    ++lineEnds_;
    return true;
}

bool add_hex_dump(PreviewText& preview, std::string_view bytes, std::int64_t offset) {
    for (std::size_t row = 0; row < bytes.size(); row += 16) {
        const std::int64_t at = offset + static_cast<std::int64_t>(row);
        if (at % 256 == 0 && !(preview.add_line(L"") && preview.add_line(kDumpHeading) && preview.add_line(kDumpRule)))
            return false;
        std::wstring line = formatted(L"  %9X ", at);
        for (std::size_t k = row; k < std::min(row + 16, bytes.size()); ++k)
            line += formatted(L"%02X%c", static_cast<unsigned char>(bytes[k]), k - row == 7 ? L'-' : L' ');
        if (!preview.add_line(trim_end(line)))
            return false;
    }
    return true;
}

std::wstring preview_of(const std::wstring& path, bool isFolder) {
    return isFolder ? folder_preview(path) : file_preview(path);
}
