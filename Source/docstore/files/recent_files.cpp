#include "docstore/files/recent_files.h"

#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "StdLib/time_text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/recent_file_ids.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>

std::vector<RecentFileEntry> gRecentFiles;
bool gRecentFilesChanged = false;
bool gAutoPosition = false;

namespace {

constexpr std::wstring_view kLogName = L"FILES.LOG";
constexpr int kListedEntries = 36;
constexpr int kNamePadding = 16;
constexpr std::wstring_view kPlaceSection = L"Filelog";
constexpr int kNotChosen = -2;

std::wstring local_time_text() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return date_time_text(now);
}

std::wstring log_path() {
    return user_path(kLogName);
}

// Newest first; entries of one time keep their order.
void sort_newest_first(std::vector<RecentFileEntry>& entries) {
    std::ranges::stable_sort(entries, std::ranges::greater{}, &RecentFileEntry::time);
}

RecentFileEntry* find_entry(std::wstring_view path) {
    const auto entry = std::ranges::find_if(
        gRecentFiles, [path](const RecentFileEntry& candidate) { return equals_ignoring_case(candidate.path, path); });
    return entry == gRecentFiles.end() ? nullptr : &*entry;
}

void add_entry(RecentFileEntry entry) {
    gRecentFilesChanged = true;
    gRecentFiles.insert(gRecentFiles.begin(), std::move(entry));
    if (std::ssize(gRecentFiles) > kMaxRecentFiles)
        gRecentFiles.resize(kMaxRecentFiles);
}

// The row of the cursor in the window, as far as the text and the window allow.
int usable_row(int row, const Document& document) {
    const LineNo lastLineNo = document.totalLines - 1;
    if (row < 0)
        row = static_cast<int>(std::min<LineNo>(document.currentLineNo, std::max(gTextRows - 1, 0)));
    else if (row > lastLineNo)
        row = static_cast<int>(lastLineNo);
    return static_cast<int>(std::min<LineNo>(row, document.currentLineNo));
}

// "a.txt           =>C:\notes\"
std::wstring list_item(int index, std::wstring_view path) {
    const wchar_t key = index < 10 ? static_cast<wchar_t>(L'0' + index) : static_cast<wchar_t>(L'A' + index - 10);
    std::wstring name(file_name_of(path));
    if (std::ssize(name) < kNamePadding)
        name.resize(kNamePadding, L' ');
    std::wstring folder(folder_of(path));
    if (!folder.ends_with(L'\\'))
        folder += L'\\';
    return formatted(L"%c> %s=>%s", key, name, folder);
}

// The dialog keeps the margins it was laid out with while it is resized.
struct DialogLayout {
    RECT client{};
    RECT list{};
    std::vector<std::pair<int, RECT>> buttons;
};
DialogLayout gLayout;

RECT child_rect(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void remember_layout(HWND dialog) {
    gLayout = {};
    GetClientRect(dialog, &gLayout.client);
    gLayout.list = child_rect(dialog, IDC_RECENT_LIST);
    gLayout.buttons.clear();
    for (const int id : {IDOK, IDCANCEL, IDC_RECENT_CLEAR})
        gLayout.buttons.emplace_back(id, child_rect(dialog, id));
}

void stretch(HWND dialog, int width, int height) {
    const int dx = width - gLayout.client.right;
    const int dy = height - gLayout.client.bottom;
    const RECT& list = gLayout.list;
    MoveWindow(GetDlgItem(dialog, IDC_RECENT_LIST), list.left, list.top, std::max(1L, list.right - list.left + dx),
               std::max(1L, list.bottom - list.top + dy), TRUE);
    for (const auto& [id, rect] : gLayout.buttons)
        MoveWindow(GetDlgItem(dialog, id), rect.left + dx, rect.top + dy, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
}

void restore_place(HWND dialog) {
    if (ini_get_string({kPlaceSection, L"WindowX"}).empty())
        return;
    const auto read = [](std::wstring_view key) { return std::max(0, ini_get_int({kPlaceSection, key}, 0)); };
    MoveWindow(dialog, read(L"WindowX"), read(L"WindowY"), read(L"WindowW"), read(L"WindowH"), TRUE);
}

void store_place(HWND dialog) {
    RECT rect{};
    GetWindowRect(dialog, &rect);
    ini_write_int({kPlaceSection, L"WindowX"}, rect.left);
    ini_write_int({kPlaceSection, L"WindowY"}, rect.top);
    ini_write_int({kPlaceSection, L"WindowW"}, rect.right - rect.left);
    ini_write_int({kPlaceSection, L"WindowH"}, rect.bottom - rect.top);
}

// The listed entries in the order shown, as indexes into gRecentFiles.
std::vector<int> gListed;

void fill_list(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_RECENT_LIST);
    gListed.clear();
    for (int index = 0; index < std::min<int>(kListedEntries, std::ssize(gRecentFiles)); ++index)
        gListed.push_back(index);
    std::ranges::stable_sort(gListed, std::ranges::greater{}, [](int index) { return gRecentFiles[index].time; });
    for (int shown = 0; shown < std::ssize(gListed); ++shown)
        SendMessageW(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(list_item(shown, gRecentFiles[gListed[shown]].path).c_str()));
    RECT rect{};
    GetClientRect(dialog, &rect);
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 2 * rect.right + 2, 0);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
}

void choose(HWND dialog) {
    const auto selected = static_cast<int>(SendDlgItemMessageW(dialog, IDC_RECENT_LIST, LB_GETCURSEL, 0, 0));
    store_place(dialog);
    EndDialog(dialog, selected >= 0 && selected < std::ssize(gListed) ? gListed[selected] : kNotChosen);
}

void clear_log(HWND dialog) {
    DeleteFileW(log_path().c_str());
    gRecentFiles.clear();
    gRecentFilesChanged = false;
    ini_delete_section(kPlaceSection);
    EndDialog(dialog, kNotChosen);
}

INT_PTR CALLBACK recent_file_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        remember_layout(dialog);
        fill_list(dialog);
        restore_place(dialog);
        return FALSE;
    case WM_SIZE:
        if (gLayout.client.right > 0)
            stretch(dialog, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: choose(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, kNotChosen); return TRUE;
        case IDC_RECENT_CLEAR: clear_log(dialog); return TRUE;
        case IDC_RECENT_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                choose(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void cmd_recent_file() {
    if (gRecentFiles.empty())
        return;
    const INT_PTR chosen = DialogBoxParamW(gInstance, L"QX_FILELOG_DIALOG", gMainWindow, recent_file_dialog_proc, 0);
    if (chosen == -1)
        return show_system_error();
    if (chosen >= 0 && chosen < std::ssize(gRecentFiles))
        call_command(L"e", {gRecentFiles[chosen].path});
}

constexpr CommandEntry kRecentFileCommands[] = {{L"recent file", cmd_recent_file}};
const Registration kCommandsRegistered(kRecentFileCommands);

constexpr OptionAction kRecentFileOptions[] = {{L"AUTOPOSITION", &gAutoPosition}};
const Registration kOptionsRegistered(kRecentFileOptions);

} // namespace

std::wstring (*gRecentClock)() = local_time_text;

std::optional<RecentFileEntry> parse_recent_line(std::wstring_view line) {
    const std::size_t firstBackslash = line.find(L'\\');
    if (firstBackslash == std::wstring_view::npos)
        return std::nullopt;
    std::size_t pathStart = 0;
    std::size_t cut = 0;
    if (firstBackslash >= 2 && line[firstBackslash - 1] == L':') {
        pathStart = firstBackslash - 2;
        cut = pathStart > 0 ? pathStart - 1 : 0;
    } else {
        const std::size_t lastColon = line.rfind(L':');
        if (lastColon == std::wstring_view::npos || lastColon + 4 > line.size())
            return std::nullopt;
        pathStart = lastColon + 4;
        cut = lastColon + 3;
    }
    const std::size_t firstSlash = line.find(L'/');
    if (firstSlash == std::wstring_view::npos || firstSlash < 4 || firstSlash - 4 > cut)
        return std::nullopt;
    RecentFileEntry entry{.time = std::wstring(line.substr(firstSlash - 4, cut - (firstSlash - 4))),
                          .path = std::wstring(line.substr(pathStart))};
    const std::wstring_view numbers = trim_blanks(line.substr(0, firstSlash - 4));
    const std::size_t blank = numbers.find(L' ');
    entry.lineNo = std::max(0, to_int(numbers));
    entry.row = blank == std::wstring_view::npos ? -1 : to_int(numbers.substr(blank));
    if (entry.path.empty())
        return std::nullopt;
    return entry;
}

std::wstring recent_line(const RecentFileEntry& entry) {
    return formatted(L"%-7I64d %-3d %s %s", entry.lineNo, entry.row, entry.time, entry.path);
}

void read_recent_file_log() {
    gRecentFiles.clear();
    gRecentFilesChanged = false;
    const auto lines = read_text_lines(log_path());
    if (!lines)
        return;
    for (const std::wstring& line : *lines) {
        if (std::ssize(gRecentFiles) == kMaxRecentFiles)
            break;
        if (auto entry = parse_recent_line(line))
            gRecentFiles.push_back(std::move(*entry));
    }
    sort_newest_first(gRecentFiles);
}

void write_recent_file_log() {
    if (gRecentFiles.empty() || !gRecentFilesChanged)
        return;
    std::vector<std::wstring> lines;
    for (const RecentFileEntry& entry : gRecentFiles)
        lines.push_back(recent_line(entry));
    if (write_text_lines(log_path(), lines, {kCodePageUtf16Le, true}))
        gRecentFilesChanged = false;
}

bool skip_recent_name(std::wstring_view name) {
    if (!(has_drive(name) || name.starts_with(L'\\')) || name.starts_with(L'_'))
        return true;
    const std::wstring upper = to_upper(name);
    for (const std::wstring_view part : {L"\\_", L"\\NONAME", L".BAK", L".TMP", L"MYPHRASE.DAT", L"PNTCODE.DAT"})
        if (contains(upper, part))
            return true;
    return contains(name, kLogName) || (!gTempDir.empty() && name.starts_with(gTempDir));
}

void restore_recent_position(Document& document) {
    if (skip_recent_name(document.fileName))
        return;
    if (RecentFileEntry* entry = find_entry(document.fileName)) {
        entry->time = gRecentClock();
        goto_line(document, std::clamp<LineNo>(entry->lineNo, 0, document.totalLines - 1));
        document.row = usable_row(entry->row, document);
        return;
    }
    add_entry({document.currentLineNo, document.row, gRecentClock(), document.fileName});
}

void note_recent_save(const Document& document, std::wstring_view path) {
    gRecentFilesChanged = true;
    if (skip_recent_name(path))
        return;
    if (RecentFileEntry* entry = find_entry(path)) {
        entry->time = gRecentClock();
        entry->lineNo = document.currentLineNo;
        entry->row = document.row;
        sort_newest_first(gRecentFiles);
        return;
    }
    add_entry({document.currentLineNo, document.row, gRecentClock(), std::wstring(path)});
}
