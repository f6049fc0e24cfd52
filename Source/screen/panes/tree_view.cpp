#include "screen/panes/tree_view.h"

#include "StdLib/dialog_items.h"
#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/file_commands.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "macro/ui/menus.h"
#include "screen/app/instances.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/paint/refresh.h"
#include "screen/panes/tree_items.h"
#include "screen/panes/tree_view_ids.h"

#include <commctrl.h>

#include <algorithm>

HWND gTreeDialog = nullptr;
HWND gTreeControl = nullptr;
std::function<void(HWND dialog)> gTreeDialogShown;

namespace {

constexpr int kMaxTreeLevels = 32; // the root's and 31 below it
constexpr std::size_t kMaxTreeLineUnits = 2048;
constexpr std::size_t kMaxCommandUnits = 127;
constexpr std::size_t kMaxItemTextUnits = 1023;
constexpr std::size_t kMaxSearchUnits = 259;
constexpr int kNotGiven = -1;
constexpr int kCentred = -2;
constexpr INT_PTR kCancelled = -1;
constexpr UINT kShownMessage = WM_APP + 1;

struct TreeRequest {
    std::wstring file;
    std::wstring title;
    std::wstring command; // not empty: the dialog is modeless, and this runs at every pick
    int x = kNotGiven;
    int y = kNotGiven;
    int width = kNotGiven;
    int height = kNotGiven;
    bool expand = false;
};

TreeRequest gTree;
HTREEITEM gTreeSelected = nullptr;

bool is_modeless() {
    return !gTree.command.empty();
}

std::wstring item_text(HTREEITEM item) {
    return tree_item_text(gTreeControl, item, kMaxItemTextUnits);
}

HTREEITEM find_item(std::wstring_view text) {
    for (HTREEITEM item = TreeView_GetRoot(gTreeControl); item; item = next_in_depth_order(gTreeControl, item))
        if (item_text(item) == text)
            return item;
    return nullptr;
}

// Walks the visible items from the first, so that the children that open on the way are expanded too.
void expand_all(UINT action) {
    for (HTREEITEM item = TreeView_GetRoot(gTreeControl); item; item = TreeView_GetNextVisible(gTreeControl, item))
        if (TreeView_GetChild(gTreeControl, item))
            TreeView_Expand(gTreeControl, item, action);
}

std::optional<std::vector<std::wstring>> read_tree_lines() {
    const std::wstring path = path_exists(gTree.file) ? gTree.file : find_data_file(gTree.file);
    return path.empty() ? std::nullopt : read_text_lines(path);
}

struct TreeExtent {
    int width = 0;
    int height = 0;
};

// Fills the control and measures what it needs: the widest line, and the rows that show at first.
TreeExtent load_tree_file(const TreeFile& tree) {
    std::vector<HTREEITEM> parents;
    int rows = 0;
    int widest = 0;
    const HDC dc = GetDC(gTreeControl);
    const auto oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(gTreeControl, WM_GETFONT, 0, 0)));
    for (const TreeFileItem& item : tree.items) {
        parents.resize(static_cast<std::size_t>(item.level));
        TVINSERTSTRUCTW insert{.hParent = parents.empty() ? TVI_ROOT : parents.back(), .hInsertAfter = TVI_LAST};
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<wchar_t*>(item.text.c_str());
        parents.push_back(TreeView_InsertItem(gTreeControl, &insert));
        rows += item.level == 0 || gTree.expand;
        const std::wstring measured = std::wstring(static_cast<std::size_t>(item.indent), L' ') + item.text;
        SIZE size{};
        GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(gTreeControl, dc);
    const int listHeight = rows * TreeView_GetItemHeight(gTreeControl);
    return {widest, std::min(listHeight, GetSystemMetrics(SM_CYSCREEN) - 40)};
}

SIZE control_size(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Room for the widest line and the first rows, as lay_out places the tree, and for the buttons below it.
SIZE fitting_size(HWND dialog, TreeExtent extent) {
    const SIZE ok = control_size(dialog, IDOK);
    const SIZE cancel = control_size(dialog, IDCANCEL);
    const SIZE check = control_size(dialog, IDC_TREE_AUTOCLOSE);
    const int width = std::max<int>({extent.width + 40, int(ok.cx + cancel.cx + 50), int(check.cx + 30)});
    const int height = std::min(extent.height + 55, GetSystemMetrics(SM_CYSCREEN) - 40) +
                       GetSystemMetrics(SM_CYHSCROLL) + 119 - 55 + GetSystemMetrics(SM_CYCAPTION);
    return {width, height};
}

void place_dialog(HWND dialog, TreeExtent extent) {
    RECT own{};
    GetWindowRect(dialog, &own);
    if (gTree.x == kCentred && gTree.y == kCentred) {
        SetWindowPos(dialog, nullptr, 0, 0, gTree.width, gTree.height, SWP_NOMOVE | SWP_NOZORDER);
        RECT main{};
        RECT sized{};
        GetWindowRect(gMainWindow, &main);
        GetWindowRect(dialog, &sized);
        const int x = main.left + (main.right - main.left - (sized.right - sized.left) + 1) / 2;
        const int y = main.top + (main.bottom - main.top - (sized.bottom - sized.top) + 1) / 2;
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else if (gTree.x != kNotGiven) {
        SetWindowPos(dialog, nullptr, gTree.x, gTree.y, gTree.width, gTree.height, SWP_NOZORDER);
    } else {
        const bool measured = gTree.width == kNotGiven || gTree.height == kNotGiven;
        const SIZE fitting = measured ? fitting_size(dialog, extent) : SIZE{gTree.width, gTree.height};
        SetWindowPos(dialog, nullptr, 0, 0, fitting.cx, fitting.cy, SWP_NOMOVE | SWP_NOZORDER);
        place_near_caret(dialog, CaretPlace::Cursor);
    }
}

// Positions from the window's top-left corner, turned into client coordinates.
void lay_out(HWND dialog) {
    RECT window{};
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const auto size_of = [&](int id) { return control_size(dialog, id); };
    POINT corner{window.left, window.top};
    ScreenToClient(dialog, &corner);
    const auto move = [&](int id, int x, int y, int w, int h, UINT flags) {
        SetWindowPos(GetDlgItem(dialog, id), nullptr, corner.x + x, corner.y + y, w, h, SWP_NOZORDER | flags);
    };
    const SIZE ok = size_of(IDOK);
    const SIZE cancel = size_of(IDCANCEL);
    const SIZE check = size_of(IDC_TREE_AUTOCLOSE);
    move(IDC_TREE_ITEMS, 10, GetSystemMetrics(SM_CYCAPTION) + 10, width - 19,
         height - GetSystemMetrics(SM_CYHSCROLL) - 119, 0);
    move(IDOK, 10, height - ok.cy - 15, 0, 0, SWP_NOSIZE);
    move(IDCANCEL, ok.cx + 30, height - cancel.cy - 15, 0, 0, SWP_NOSIZE);
    move(IDC_TREE_AUTOCLOSE, 10, height - ok.cy - check.cy - 24, 0, 0, SWP_NOSIZE);
}

void close_tree(HWND dialog, INT_PTR result) {
    if (is_modeless())
        DestroyWindow(dialog);
    else
        EndDialog(dialog, result);
}

void choose_tree_item(HWND dialog) {
    gString = item_text(gTreeSelected);
    const bool autoClose = ticked(dialog, IDC_TREE_AUTOCLOSE);
    if (!is_modeless()) {
        EndDialog(dialog, 0); // the pick is the command's result
        return;
    }
    SetFocus(gMainWindow);
    run_macro(std::wstring(gTree.command));
    refresh_screen();
    if (autoClose && gTreeDialog)
        close_tree(dialog, 0);
}

LRESULT CALLBACK tree_keys_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (message == WM_KEYDOWN && ctrl && (wParam == VK_RIGHT || wParam == VK_LEFT)) {
        expand_all(wParam == VK_RIGHT ? TVE_EXPAND : TVE_COLLAPSE);
        TreeView_SelectItem(control, gTreeSelected);
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        choose_tree_item(GetParent(control));
        return 0;
    }
    if (message == WM_CHAR && wParam == L' ')
        return 0;
    return DefSubclassProc(control, message, wParam, lParam);
}

void start_tree_dialog(HWND dialog) {
    gTreeDialog = dialog;
    gTreeControl = GetDlgItem(dialog, IDC_TREE_ITEMS);
    const std::optional<std::vector<std::wstring>> lines = read_tree_lines();
    const TreeFile tree = parse_tree_file(lines.value_or(std::vector<std::wstring>{}));
    const TreeExtent extent = load_tree_file(tree);
    if (!tree.title.empty())
        gTree.title = tree.title;
    if (!gTree.title.empty())
        SetWindowTextW(dialog, gTree.title.c_str());
    place_dialog(dialog, extent);
    if (gTree.expand)
        expand_all(TVE_EXPAND);
    gTreeSelected = TreeView_GetRoot(gTreeControl);
    TreeView_SelectItem(gTreeControl, gTreeSelected);
    SetWindowSubclass(gTreeControl, tree_keys_proc, 1, 0);
    lay_out(dialog);
    if (gTreeDialogShown)
        PostMessageW(dialog, kShownMessage, 0, 0);
}

INT_PTR CALLBACK tree_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: start_tree_dialog(dialog); return FALSE;
    case kShownMessage:
        if (gTreeDialogShown)
            gTreeDialogShown(dialog);
        return TRUE;
    case WM_SIZE:
        if (gTreeControl)
            lay_out(dialog);
        return TRUE;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->idFrom != IDC_TREE_ITEMS)
            break;
        if (notice->code == TVN_SELCHANGEDW)
            gTreeSelected = reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.hItem;
        else if (notice->code == NM_DBLCLK)
            choose_tree_item(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: choose_tree_item(dialog); return TRUE;
        case IDCANCEL:
            gString = L"NULL";
            close_tree(dialog, kCancelled);
            return TRUE;
        }
        break;
    case WM_CLOSE: close_tree(dialog, kCancelled); return TRUE;
    case WM_DESTROY:
        RemoveWindowSubclass(gTreeControl, tree_keys_proc, 1);
        gTreeDialog = nullptr;
        gTreeControl = nullptr;
        gTreeSelected = nullptr;
        return TRUE;
    }
    return FALSE;
}

// "/W=w,h", "/W=x,y,w,h" or "/WC=w,h": the numbers run to "]", "/" or the end. Other counts change nothing.
void read_size_option(std::wstring_view value, bool centred) {
    value = value.substr(0, value.find_first_of(L"]/"));
    std::vector<int> numbers;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(L',', start);
        numbers.push_back(to_int(trim_blanks(value.substr(start, comma - start))));
        if (comma == std::wstring_view::npos)
            break;
        start = comma + 1;
    }
    if (numbers.size() == 2) {
        gTree.width = numbers[0];
        gTree.height = numbers[1];
        if (centred)
            gTree.x = gTree.y = kCentred;
    } else if (numbers.size() == 4 && !centred) {
        gTree.x = numbers[0];
        gTree.y = numbers[1];
        gTree.width = numbers[2];
        gTree.height = numbers[3];
    }
}

std::wstring_view unquoted(std::wstring_view text) {
    return text.size() >= 2 && text.front() == L'"' && text.back() == L'"' ? text.substr(1, text.size() - 2) : text;
}

void read_option(std::wstring_view option) {
    const std::wstring lower = to_lower(option);
    const std::size_t equals = option.find(L'=');
    const std::wstring_view value = equals == std::wstring_view::npos ? L"" : option.substr(equals + 1);
    if (lower == L"/expand")
        gTree.expand = true;
    else if (lower.starts_with(L"/command="))
        gTree.command = value.substr(0, kMaxCommandUnits);
    else if (lower.starts_with(L"/w="))
        read_size_option(value, false);
    else if (lower.starts_with(L"/wc="))
        read_size_option(value, true);
}

void show_tree_dialog() {
    if (!read_tree_lines()) {
        fail_syntax(format_message(L"String/2DMenuNotFound", gTree.file));
        return refresh_screen();
    }
    // One tree at a time: the state of an open one would otherwise be the new one's.
    if (gTreeDialog)
        DestroyWindow(gTreeDialog);
    if (!is_modeless()) {
        gString = L"NULL";
        DialogBoxParamW(gInstance, L"QX_TREEVIEW", gMainWindow, tree_dialog_proc, 0);
        return;
    }
    if (const HWND dialog = CreateDialogParamW(gInstance, L"QX_TREEVIEW", gMainWindow, tree_dialog_proc, 0))
        ShowWindow(dialog, SW_SHOW);
}

void cmd_treeview(const CommandArgs& args) {
    refresh_screen();
    const std::optional<std::wstring> file = get_command_argument(args, 1);
    if (!file)
        return fail_syntax(L"[treeview]");
    gTree = {.file = *file};
    if (unquoted(args.token(3)).starts_with(L'/'))
        gTree.title = get_command_argument(args, 2).value_or(L"");
    bool options = false;
    for (int n = 2; n <= args.argument_count(); ++n) {
        const std::wstring_view word = unquoted(args.token(n));
        options = options || word.starts_with(L'/');
        if (options)
            read_option(word);
    }
    show_tree_dialog();
}

// The item whose text is the first argument, quotes dropped; searched case and all.
HTREEITEM searched_item(const CommandArgs& args, std::wstring& text) {
    text = get_command_argument(args, 1).value_or(L"");
    return text.empty() || text.size() > kMaxSearchUnits ? nullptr : find_item(text);
}

void cmd_treeview_search(const CommandArgs& args) {
    if (!gTreeControl) {
        gErrorKey = L"Treeview/NoTreeview";
        return;
    }
    std::wstring text;
    const HTREEITEM item = searched_item(args, text);
    gString = item ? item_text(item) : L"NULL";
    gExist = item != nullptr;
}

void cmd_treeview_visible(const CommandArgs& args) {
    if (!gTreeControl) {
        gErrorKey = L"Treeview/NoTreeview";
        return;
    }
    std::wstring text;
    if (const HTREEITEM item = searched_item(args, text)) {
        TreeView_EnsureVisible(gTreeControl, item);
        TreeView_SelectItem(gTreeControl, item);
        SetFocus(gTreeControl);
    } else {
        show_status_text(format_message(L"Treeview/TreeviewItemNotFound", text.substr(0, 256)));
    }
}

constexpr CommandEntry kTreeCommands[] = {
    {L"treeview", cmd_treeview},
    {L"treeview_search", cmd_treeview_search},
    {L"treeview_visible", cmd_treeview_visible},
};
const Registration kCommandsRegistered(kTreeCommands);

constexpr ModelessWindow kTreeWindows[] = {{ModelessWindow::Rank::TreeView, [] { return gTreeDialog; }}};
const Registration kWindowsRegistered(kTreeWindows);

} // namespace

TreeFile parse_tree_file(std::vector<std::wstring> lines) {
    TreeFile tree;
    std::vector<int> indents; // of the open levels, the root's first
    for (std::wstring& line : lines) {
        if (line.size() > kMaxTreeLineUnits)
            line.resize(kMaxTreeLineUnits);
        if (!clean_menu_line(line))
            continue;
        const std::size_t first = line.find_first_not_of(L' ');
        if (first == std::wstring::npos)
            continue;
        const std::wstring_view text = std::wstring_view(line).substr(first);
        if (equals_ignoring_case(text.substr(0, 6), L"TITLE=")) {
            tree.title = text.substr(6);
            continue;
        }
        const int indent = static_cast<int>(first);
        if (indents.empty()) {
            indents.push_back(indent);
        } else if (indent > indents.back()) {
            if (std::ssize(indents) >= kMaxTreeLevels)
                continue;
            indents.push_back(indent);
        } else {
            while (indents.size() > 1 && indents.back() > indent)
                indents.pop_back();
        }
        tree.items.push_back({std::wstring(text), static_cast<int>(indents.size()) - 1, indent});
    }
    return tree;
}
