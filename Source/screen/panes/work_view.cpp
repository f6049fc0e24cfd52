#include "screen/panes/work_view.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/registration.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/navigation.h"
#include "docstore/files/file_commands.h"
#include "docstore/files/open.h"
#include "docstore/files/recent_files.h"
#include "docstore/model/document.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/options/option_table.h"
#include "macro/services.h"
#include "macro/variables/variables.h"
#include "screen/app/environment.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/bars/status_bar.h"
#include "screen/bars/toolbars.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/refresh.h"
#include "screen/panes/tree_items.h"

#include <commctrl.h>
#include <winnetwk.h>

#include <algorithm>
#include <map>

HWND gWorkViewTree = nullptr;
bool gWorkView = false;
int gWorkViewWidth = 160;

namespace {

constexpr std::wstring_view kRootName = L"ROOT";
constexpr std::size_t kMaxCompareUnits = 256;
constexpr std::size_t kMaxTextUnits = 1024;
constexpr int kMaxFieldUnits = 259;
constexpr std::wstring_view kListName = L".WorkView";

// What an item stands for: a file or folder, a drive root, a network line, or macro text beginning with "[".
struct WorkViewItem {
    std::wstring path;
    bool folder = false;
    const Document* document = nullptr; // under Current Edit, which it stays under when it is renamed
};

enum Root { kCurrentEdit, kRecentEdit, kDesktop, kMyDocument, kMyComputer, kNetUser, kMyFavorite, kRootCount };
constexpr std::wstring_view kRootKeys[kRootCount] = {
    L"Workview/CurrentEdit", L"Workview/RecentEdit", L"Workview/Desktop",    L"Workview/MyDocument",
    L"Workview/MyComputer",  L"Workview/NetUser",    L"Workview/MyFavorite",
};

HTREEITEM gWorkViewRoots[kRootCount] = {};
std::map<HTREEITEM, WorkViewItem> gItems; // an item's record, dropped when the control deletes the item

// A network container found under NetUser, and the shares found on it.
struct NetworkResource {
    std::wstring remoteName;
    NETRESOURCEW resource{};
    std::wstring localName, comment, provider; // the strings that `resource` points into
    std::vector<std::wstring> shares;
};
std::vector<NetworkResource> gNetworkList;

int gRecentFileLimit = kMaxRecentFiles; // entries of the recent-file branch

HTREEITEM root(Root which) {
    return gWorkViewRoots[which];
}

const WorkViewItem* record_of(HTREEITEM item) {
    const auto found = gItems.find(item);
    return found == gItems.end() ? nullptr : &found->second;
}

std::wstring text_of(HTREEITEM item, std::size_t units = kMaxTextUnits) {
    return tree_item_text(gWorkViewTree, item, units);
}

bool has_children_flag(HTREEITEM item) {
    TVITEMW record{.mask = TVIF_CHILDREN, .hItem = item};
    return TreeView_GetItem(gWorkViewTree, &record) && record.cChildren == 1;
}

HTREEITEM insert_item(HTREEITEM parent, std::wstring_view text, bool container, WorkViewItem record) {
    const std::wstring shown(text);
    TVINSERTSTRUCTW insert{.hParent = parent ? parent : TVI_ROOT, .hInsertAfter = TVI_LAST};
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<wchar_t*>(shown.c_str());
    insert.item.cChildren = container ? 1 : 0;
    const HTREEITEM item = TreeView_InsertItem(gWorkViewTree, &insert);
    if (item && !record.path.empty())
        gItems[item] = std::move(record);
    return item;
}

// A drive line ("C:  label") and a server ("\\server") show whole; a path shows its last name.
std::wstring item_text_for(std::wstring_view path) {
    const std::size_t lastBackslash = path.rfind(L'\\');
    const bool server = path.starts_with(L"\\\\") && lastBackslash == 1;
    if (unit_at(path, 2) == L' ' || lastBackslash == std::wstring_view::npos || server)
        return std::wstring(path);
    return std::wstring(path.substr(lastBackslash + 1));
}

HTREEITEM add_work_view_item(HTREEITEM parent, std::wstring_view path, bool container) {
    WorkViewItem record{std::wstring(path), container};
    if (parent == root(kMyComputer) && unit_at(path, 2) == L' ')
        record.path = concat(path.substr(0, 2), L"\\");
    return insert_item(parent, item_text_for(path), container, std::move(record));
}

void add_current_edit_item(const Document& document) {
    const std::wstring_view path = document.fileName;
    insert_item(root(kCurrentEdit), item_text_for(path), false, {std::wstring(path), false, &document});
}

void delete_children(HTREEITEM item) {
    while (const HTREEITEM child = TreeView_GetChild(gWorkViewTree, item))
        TreeView_DeleteItem(gWorkViewTree, child);
}

std::vector<HTREEITEM> children_of(HTREEITEM item) {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = TreeView_GetChild(gWorkViewTree, item); child;
         child = TreeView_GetNextSibling(gWorkViewTree, child))
        children.push_back(child);
    return children;
}

// A drive, folder, share or server that the view found, whose children are a whole file system or network away:
// the view's own items are expanded for a macro, these only by the user.
bool is_found_container(HTREEITEM item) {
    const WorkViewItem* record = record_of(item);
    return record && record->folder;
}

bool is_expanded(HTREEITEM item) {
    return item && (TreeView_GetItemState(gWorkViewTree, item, TVIS_EXPANDED) & TVIS_EXPANDED);
}

// ---- Filling on expansion

void fill_current_edit() {
    delete_children(root(kCurrentEdit));
    if (!gCurrentDocument)
        return;
    Document* document = gCurrentDocument;
    for (int k = 0; k < gDocumentCount; ++k, document = document->next)
        add_current_edit_item(*document);
}

// Opening a file renews its time without moving its entry, so the first entries are put in order of time here.
void fill_recent_edit() {
    delete_children(root(kRecentEdit));
    const auto count = std::min<std::size_t>(gRecentFiles.size(), static_cast<std::size_t>(gRecentFileLimit));
    std::vector<RecentFileEntry> newest(gRecentFiles.begin(),
                                        gRecentFiles.begin() + static_cast<std::ptrdiff_t>(count));
    std::ranges::stable_sort(newest, std::ranges::greater(), &RecentFileEntry::time);
    for (const RecentFileEntry& entry : newest)
        add_work_view_item(root(kRecentEdit), entry.path, false);
}

// Folders before files, each by path in any case.
void sort_folder_children(HTREEITEM parent) {
    TVSORTCB sort{.hParent = parent,
                  .lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) -> int {
                      const WorkViewItem* first = record_of(reinterpret_cast<HTREEITEM>(a));
                      const WorkViewItem* second = record_of(reinterpret_cast<HTREEITEM>(b));
                      if (!first || !second)
                          return 0;
                      if (first->folder != second->folder)
                          return first->folder ? -1 : 1;
                      return compare_ignoring_case(first->path, second->path);
                  },
                  .lParam = 0};
    // The callback is given each item's lParam, which holds the item's own handle.
    for (const HTREEITEM child : children_of(parent)) {
        TVITEMW record{.mask = TVIF_PARAM, .hItem = child, .lParam = reinterpret_cast<LPARAM>(child)};
        TreeView_SetItem(gWorkViewTree, &record);
    }
    TreeView_SortChildrenCB(gWorkViewTree, &sort, FALSE);
}

void list_folder(HTREEITEM parent, std::wstring_view folder) {
    if (folder.empty())
        return;
    const std::wstring pattern = join_path(folder, L"*.*");
    for_each_found(pattern, [&](const WIN32_FIND_DATAW& found) {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            add_work_view_item(parent, join_path(folder, name), found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    });
    sort_folder_children(parent);
}

// The shell's display name cut before the blank that precedes its last "(".
std::wstring volume_label(const std::wstring& rootPath) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(rootPath.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME))
        return {};
    std::wstring_view name = info.szDisplayName;
    if (const std::size_t bracket = name.rfind(L" ("); bracket != std::wstring_view::npos)
        name = name.substr(0, bracket);
    return std::wstring(name);
}

void add_drives(HTREEITEM parent) {
    const DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drives & (1u << letter)))
            continue;
        const std::wstring rootPath{static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
        std::wstring text = rootPath.substr(0, 2);
        switch (GetDriveTypeW(rootPath.c_str())) {
        case DRIVE_FIXED: text += get_message_text(L"Workview/HardDisk"); break;
        case DRIVE_RAMDISK: text += get_message_text(L"Workview/RamDisk"); break;
        case DRIVE_CDROM: text += get_message_text(L"Workview/CD"); break;
        case DRIVE_REMOVABLE: text += concat(L"  ", volume_label(rootPath)); break;
        case DRIVE_REMOTE:
        case DRIVE_UNKNOWN:
        case DRIVE_NO_ROOT_DIR: continue;
        default: break;
        }
        add_work_view_item(parent, text, true);
    }
}

// Every resource of an enumeration, 16 KB of records at a time, until its end or any error.
template <typename Each>
void enumerate_network(DWORD scope, DWORD type, NETRESOURCEW* container, Each each) {
    HANDLE enumeration = nullptr;
    if (WNetOpenEnumW(scope, type, 0, container, &enumeration) != NO_ERROR)
        return;
    std::vector<std::byte> buffer(16 * 1024);
    for (;;) {
        DWORD count = static_cast<DWORD>(-1);
        DWORD size = static_cast<DWORD>(buffer.size());
        if (WNetEnumResourceW(enumeration, &count, buffer.data(), &size) != NO_ERROR)
            break;
        const auto* resources = reinterpret_cast<const NETRESOURCEW*>(buffer.data());
        for (DWORD k = 0; k < count; ++k)
            each(resources[k]);
    }
    WNetCloseEnum(enumeration);
}

std::wstring text_or_empty(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

void add_connections(HTREEITEM parent) {
    enumerate_network(RESOURCE_CONNECTED, RESOURCETYPE_ANY, nullptr, [&](const NETRESOURCEW& resource) {
        if (resource.lpLocalName && resource.lpRemoteName)
            add_work_view_item(parent, concat(resource.lpLocalName, L"  ", resource.lpRemoteName), true);
    });
}

void add_network_containers(HTREEITEM parent) {
    enumerate_network(RESOURCE_CONTEXT, RESOURCETYPE_ANY, nullptr, [&](const NETRESOURCEW& resource) {
        if (!resource.lpRemoteName)
            return;
        NetworkResource& node = gNetworkList.emplace_back();
        node.remoteName = resource.lpRemoteName;
        node.localName = text_or_empty(resource.lpLocalName);
        node.comment = text_or_empty(resource.lpComment);
        node.provider = text_or_empty(resource.lpProvider);
        node.resource = resource;
        add_work_view_item(parent, node.remoteName, true);
    });
}

NetworkResource* find_network_node(std::wstring_view server) {
    const auto found = std::ranges::find_if(
        gNetworkList, [&](const NetworkResource& node) { return equals_ignoring_case(node.remoteName, server); });
    return found == gNetworkList.end() ? nullptr : &*found;
}

NETRESOURCEW resource_of(NetworkResource& node) {
    NETRESOURCEW resource = node.resource;
    resource.lpRemoteName = node.remoteName.data();
    resource.lpLocalName = node.localName.empty() ? nullptr : node.localName.data();
    resource.lpComment = node.comment.empty() ? nullptr : node.comment.data();
    resource.lpProvider = node.provider.empty() ? nullptr : node.provider.data();
    return resource;
}

// A "\\server\share" path, or one inside it: the share found on that server, for the browser's way back to it.
void remember_share_of(std::wstring_view path) {
    const std::size_t serverEnd = path.find(L'\\', 2);
    const NetworkResource* node =
        serverEnd == std::wstring_view::npos ? nullptr : find_network_node(path.substr(0, serverEnd));
    if (!node)
        return;
    for (const std::wstring& share : node->shares)
        if (starts_with_ignoring_case(path, share) && (path.size() == share.size() || path[share.size()] == L'\\'))
            return remember_share_root(share);
}

// A server that refuses asks the user to connect, through the system's own prompt.
void add_shares(HTREEITEM parent, std::wstring_view server) {
    NetworkResource* node = find_network_node(server);
    if (!node)
        return;
    NETRESOURCEW resource = resource_of(*node);
    HANDLE probe = nullptr;
    const DWORD opened = WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &resource, &probe);
    if (opened == NO_ERROR)
        WNetCloseEnum(probe);
    else if (opened != ERROR_ACCESS_DENIED || WNetAddConnection3W(gWorkViewTree, &resource, nullptr, nullptr,
                                                                  CONNECT_INTERACTIVE | CONNECT_PROMPT) != NO_ERROR)
        return;
    node->shares.clear();
    enumerate_network(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, &resource, [&](const NETRESOURCEW& share) {
        if (share.lpRemoteName) {
            node->shares.emplace_back(share.lpRemoteName);
            add_work_view_item(parent, share.lpRemoteName, true);
        }
    });
}

void fill_on_expanding(HTREEITEM item) {
    if (item == root(kCurrentEdit))
        return fill_current_edit();
    if (item == root(kRecentEdit))
        return fill_recent_edit();
    if (TreeView_GetChild(gWorkViewTree, item))
        return;
    if (item == root(kMyComputer)) {
        add_drives(item);
        add_connections(item);
        TreeView_SortChildren(gWorkViewTree, item, FALSE);
        return;
    }
    if (item == root(kMyDocument))
        return list_folder(item, gDocumentsDir);
    if (item == root(kMyFavorite))
        return list_folder(item, gFavoritesDir);
    if (item == root(kDesktop))
        return list_folder(item, gDesktopDir);
    if (item == root(kNetUser))
        return add_network_containers(item);
    const WorkViewItem* record = record_of(item);
    if (!record || record->path.starts_with(L'['))
        return;
    const std::wstring path = record->path;
    if (path.starts_with(L"\\\\") && path.find(L'\\', 2) == std::wstring::npos)
        return add_shares(item, path);
    list_folder(item, path);
}

// The widest of the visible items' texts, and at least gWorkViewWidth.
void widen(bool force) {
    if (!gWorkViewTree)
        return;
    int width = gWorkViewWidth;
    for (HTREEITEM item = TreeView_GetFirstVisible(gWorkViewTree); item;
         item = TreeView_GetNextVisible(gWorkViewTree, item)) {
        RECT rect{};
        if (TreeView_GetItemRect(gWorkViewTree, item, &rect, TRUE))
            width = std::max<int>(width, rect.right + GetSystemMetrics(SM_CXVSCROLL) + 8);
    }
    RECT window{};
    GetWindowRect(gWorkViewTree, &window);
    if (force || window.right - window.left < width)
        SetWindowPos(gWorkViewTree, nullptr, window.right - width, window.top, width, window.bottom - window.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Activation

void activate_selected() {
    const HTREEITEM selected = TreeView_GetSelection(gWorkViewTree);
    const WorkViewItem* record = record_of(selected);
    if (!record || record->path.empty())
        return;
    const std::wstring path = record->path;
    if (has_children_flag(selected) && !path.starts_with(L'[')) {
        if (path.starts_with(LR"(\\)"))
            remember_share_of(path);
        if (!call_command(L"_dir", {path})) {
            gErrorKey = {};
            gErrorContext.clear();
        }
    } else if (path.starts_with(L'[')) {
        run_macro(path); // the item was made for this text
    } else {
        call_command(L"_e", {path});
    }
    free_temporary_variables();
    refresh_screen(Repaint::Everything);
    SetFocus(gMainWindow);
    show_pending_message();
}

// ---- The panel window

void ask_default_once() {
    const IniKey key{L"SET", L"WorkView"};
    if (ini_get_string(key, L"NULL") != L"NULL")
        return;
    const int answer = message_box(get_message_text(L"Workview/QueryDefault"), MB_YESNO | MB_ICONQUESTION, L"WorkView");
    (void)ini_write_string(key, answer == IDYES ? L"0" : L"1");
}

void forget_panel() {
    gItems.clear();
    gNetworkList.clear();
    std::ranges::fill(gWorkViewRoots, nullptr);
    gWorkView = false;
    gWorkViewTree = nullptr;
    update_toolbar_states();
    if (gMainWindow)
        SetFocus(gMainWindow);
}

LRESULT CALLBACK work_view_proc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_RBUTTONDOWN: {
        TVHITTESTINFO hit{.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}};
        if (const HTREEITEM item = TreeView_HitTest(tree, &hit))
            TreeView_SelectItem(tree, item);
        // At the clicked item, not where the mouse last was over the text.
        POINT point = hit.pt;
        ClientToScreen(tree, &point);
        const ScopedValue atItem(gPopupMousePoint, point);
        call_command(L"popupmenu", {L"workview.pop"});
        show_pending_message();
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            activate_selected();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L' ')
            return 0;
        break;
    case WM_LBUTTONDBLCLK: {
        const WorkViewItem* record = record_of(TreeView_GetSelection(tree));
        if (record && !record->path.empty()) {
            activate_selected();
            return 0;
        }
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            activate_selected();
        else if (LOWORD(wParam) == IDCANCEL)
            SetFocus(gMainWindow);
        return 0;
    case WM_SETFOCUS:
        if (!wParam && gMainWindow)
            SetFocus(gMainWindow);
        break;
    case WM_KILLFOCUS: widen(true); break;
    case WM_SIZE: {
        RECT window{};
        GetWindowRect(tree, &window);
        gWorkViewWidth = window.right - window.left;
        break;
    }
    case WM_CLOSE:
        ask_default_once();
        DestroyWindow(tree);
        return 0;
    case WM_NCDESTROY: {
        const LRESULT result = DefSubclassProc(tree, message, wParam, lParam);
        RemoveWindowSubclass(tree, work_view_proc, 1);
        forget_panel();
        return result;
    }
    }
    return DefSubclassProc(tree, message, wParam, lParam);
}

void add_roots() {
    for (int which = 0; which < kRootCount; ++which) {
        WorkViewItem record;
        if (which == kMyDocument)
            record.path = gDocumentsDir;
        gWorkViewRoots[which] = insert_item(nullptr, get_message_text(kRootKeys[which]), true, std::move(record));
    }
    TreeView_Expand(gWorkViewTree, root(kCurrentEdit), TVE_EXPAND);
}

void create_work_view() {
    RECT pane{};
    GetClientRect(gMainWindow, &pane);
    MapWindowPoints(gMainWindow, nullptr, reinterpret_cast<POINT*>(&pane), 2);
    const int height = (pane.bottom - pane.top) - 4 * (gCellHeight + gLineGap) - 51;
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP;
    gWorkViewTree =
        CreateWindowExW(WS_EX_TOOLWINDOW, WC_TREEVIEWW, get_message_text(L"Workview/QueryDefaultTitle").c_str(), style,
                        pane.right - gWorkViewWidth, pane.top, gWorkViewWidth, std::max(height, 100), gMainWindow,
                        nullptr, gInstance, nullptr);
    if (!gWorkViewTree)
        return;
    SetWindowSubclass(gWorkViewTree, work_view_proc, 1, 0);
    add_roots();
}

void set_work_view(const OptionValue& value) {
    if (value.word == Switch::Off) {
        gWorkView = false;
        if (gWorkViewTree)
            ShowWindow(gWorkViewTree, SW_HIDE);
    } else {
        gWorkView = true;
        if (gWorkViewTree)
            ShowWindow(gWorkViewTree, SW_SHOWNOACTIVATE);
        else if (gMainWindow)
            create_work_view();
        if (gMainWindow)
            SetFocus(gMainWindow);
    }
    update_toolbar_states();
}

// ---- Commands

bool panel_shown() {
    return gWorkViewTree && IsWindowVisible(gWorkViewTree);
}

// The text after the command word without its quotes, split at commas into trimmed fields.
std::optional<std::vector<std::wstring>> comma_fields(const CommandArgs& args) {
    std::wstring_view text = trim_blanks(args.rest());
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        text = text.substr(1, text.size() - 2);
    if (text.empty() || std::ssize(text) > kMaxFieldUnits)
        return std::nullopt;
    std::vector<std::wstring> fields;
    for (std::size_t start = 0; fields.size() < 3;) {
        const std::size_t comma = fields.size() == 2 ? std::wstring_view::npos : text.find(L',', start);
        fields.emplace_back(trim_blanks(text.substr(start, comma - start)));
        if (comma == std::wstring_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// The first two words, separated by commas and blanks ("]" also ends the second).
std::pair<std::wstring, std::wstring> two_words(const CommandArgs& args, bool bracketEnds) {
    const std::wstring_view text = args.rest();
    std::vector<std::wstring> words;
    std::wstring word;
    for (const wchar_t unit : text) {
        const bool ends = unit == L',' || unit == L' ' || (bracketEnds && words.size() == 1 && unit == L']');
        if (!ends) {
            word += unit;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
        if (words.size() == 2)
            break;
    }
    if (!word.empty() && words.size() < 2)
        words.push_back(word);
    words.resize(2);
    return {words[0], words[1]};
}

bool same_text(HTREEITEM item, std::wstring_view text) {
    return text_of(item, kMaxCompareUnits) == text.substr(0, std::min(text.size(), kMaxCompareUnits));
}

HTREEITEM find_from(HTREEITEM start, std::wstring_view text) {
    for (HTREEITEM item = start; item; item = next_in_depth_order(gWorkViewTree, item))
        if (same_text(item, text))
            return item;
    return nullptr;
}

HTREEITEM find_parent(std::wstring_view name) {
    return name == kRootName ? TVI_ROOT : find_from(TreeView_GetRoot(gWorkViewTree), name);
}

void fail_work_view(std::wstring_view detail) {
    fail_syntax(detail);
}

void cmd_workview_add(const CommandArgs& args) {
    if (!panel_shown())
        return;
    const auto fields = comma_fields(args);
    if (!fields || fields->size() < 2 || (*fields)[0].empty() || (*fields)[1].empty())
        return fail_work_view(L"[workview.add]");
    const HTREEITEM parent = find_parent((*fields)[0]);
    if (!parent)
        return fail_work_view(L"[workview.add] parent not found");
    const bool atRoot = parent == TVI_ROOT;
    WorkViewItem record{fields->size() == 3 && !atRoot ? (*fields)[2] : std::wstring()};
    if (!insert_item(atRoot ? nullptr : parent, (*fields)[1], false, std::move(record)))
        return fail_work_view(L"[workview.add] not success.");
    if (!atRoot) {
        TVITEMW flag{.mask = TVIF_CHILDREN, .hItem = parent, .cChildren = 1};
        TreeView_SetItem(gWorkViewTree, &flag);
    }
}

void cmd_workview_del(const CommandArgs& args) {
    if (!panel_shown())
        return;
    const auto fields = comma_fields(args);
    if (!fields || fields->size() < 2)
        return fail_work_view(L"[workview.del]");
    const HTREEITEM parent = find_parent((*fields)[0]);
    if (!parent)
        return fail_work_view(L"[workview.del] parent not found");
    HTREEITEM before = nullptr;
    for (HTREEITEM child = parent == TVI_ROOT ? TreeView_GetRoot(gWorkViewTree)
                                              : TreeView_GetChild(gWorkViewTree, parent);
         child; before = child, child = TreeView_GetNextSibling(gWorkViewTree, child)) {
        if (same_text(child, (*fields)[1])) {
            TreeView_DeleteItem(gWorkViewTree, child);
            if (before)
                TreeView_SelectItem(gWorkViewTree, before);
            return;
        }
    }
    if (before)
        TreeView_SelectItem(gWorkViewTree, before);
    fail_work_view(L"[workview.del] child not found");
}

// Parent, then the item from parent on; "ROOT" stands for the first top-level item.
HTREEITEM find_pair(const std::wstring& parentName, const std::wstring& childName, std::wstring_view command,
                    bool report) {
    const HTREEITEM parent = parentName == kRootName ? TreeView_GetRoot(gWorkViewTree)
                                                     : find_from(TreeView_GetRoot(gWorkViewTree), parentName);
    if (!parent) {
        if (report)
            fail_work_view(concat(L"[", command, L"] parent not found"));
        return nullptr;
    }
    const HTREEITEM child = find_from(parent, childName);
    if (!child && report)
        fail_work_view(concat(L"[", command, L"] child not found"));
    return child;
}

void cmd_workview_expand(const CommandArgs& args) {
    if (!panel_shown())
        return;
    const auto [parentName, childName] = two_words(args, true);
    if (parentName.empty() || childName.empty())
        return fail_work_view(L"[workview.expand]");
    const HTREEITEM from = find_pair(parentName, childName, L"workview.expand", true);
    for (HTREEITEM item = from; item; item = TreeView_GetNextVisible(gWorkViewTree, item))
        if (has_children_flag(item) && !is_found_container(item))
            TreeView_Expand(gWorkViewTree, item, TVE_EXPAND);
}

void cmd_workview_exist(const CommandArgs& args) {
    gExist = false;
    const auto [parentName, childName] = two_words(args, false);
    if (parentName.empty())
        return fail_work_view(L"[workview.exist parent, child]");
    if (panel_shown())
        gExist = find_pair(parentName, childName, L"workview.exist", false) != nullptr;
}

// The popup's "open": what the blank key does on the selected item.
void cmd_workview_open() {
    if (panel_shown())
        activate_selected();
}

void write_subtree(Document& list, HTREEITEM item, int depth, LineNo& lineNo, bool siblings) {
    for (; item; item = siblings ? TreeView_GetNextSibling(gWorkViewTree, item) : nullptr) {
        std::wstring line = concat(std::wstring(static_cast<std::size_t>(depth) * 2, L' '), text_of(item));
        if (const WorkViewItem* record = record_of(item); record && !record->path.empty())
            line += concat(L" ==> ", record->path);
        insert_line_at(list, lineNo++, line);
        write_subtree(list, TreeView_GetChild(gWorkViewTree, item), depth + 1, lineNo, true);
    }
}

void cmd_workview_list(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, kAllArguments).value_or(L"");
    HTREEITEM from = TreeView_GetRoot(gWorkViewTree);
    const bool whole = name.empty() || name == kRootName;
    if (!whole && !(gWorkViewTree && (from = find_from(from, name))))
        return fail_syntax(get_message_text(L"Workview/NoSuchItem"));
    Document* list = reload_document(kListName);
    if (!list)
        return;
    LineNo lineNo = 0;
    if (gWorkViewTree)
        write_subtree(*list, from, 0, lineNo, whole);
    call_command(L"top");
}

std::wstring var_WorkViewParent() {
    if (!gWorkViewTree)
        return {};
    const HTREEITEM selected = TreeView_GetSelection(gWorkViewTree);
    const HTREEITEM parent = selected ? TreeView_GetParent(gWorkViewTree, selected) : nullptr;
    return parent ? text_of(parent) : std::wstring(kRootName);
}

std::wstring var_WorkViewCur() {
    return gWorkViewTree ? text_of(TreeView_GetSelection(gWorkViewTree)) : std::wstring();
}

std::wstring var_WorkViewFull() {
    const WorkViewItem* record = gWorkViewTree ? record_of(TreeView_GetSelection(gWorkViewTree)) : nullptr;
    return record && !record->path.empty() ? record->path.substr(0, kMaxTextUnits) : L"NULL";
}

// Current Edit follows documents opened and quit while it is expanded.
void add_loaded_document(Document& document) {
    if (gWorkViewTree && is_expanded(root(kCurrentEdit)))
        add_current_edit_item(document);
}

void remove_current_edit_item(Document& document) {
    if (!gWorkViewTree || !is_expanded(root(kCurrentEdit)))
        return;
    for (const HTREEITEM child : children_of(root(kCurrentEdit)))
        if (const WorkViewItem* record = record_of(child); record && record->document == &document) {
            TreeView_DeleteItem(gWorkViewTree, child);
            return;
        }
}

constexpr DocumentObserver kObservers[] = {{remove_current_edit_item, add_loaded_document}};
const Registration kObserversRegistered(kObservers);

constexpr CommandEntry kWorkViewCommands[] = {
    {L"workview.add", cmd_workview_add},       {L"workview.del", cmd_workview_del},
    {L"workview.expand", cmd_workview_expand}, {L"workview.exist", cmd_workview_exist},
    {L"workview.list", cmd_workview_list},     {L"workview.open", cmd_workview_open},
};
const Registration kCommandsRegistered(kWorkViewCommands);

constexpr SysVarEntry kWorkViewVariables[] = {
    {L"WorkView", &gWorkView},
    {L"WorkViewParent", var_WorkViewParent},
    {L"WorkViewCur", var_WorkViewCur},
    {L"WorkViewFull", var_WorkViewFull, kHoldsPath},
};
const Registration kVariablesRegistered(kWorkViewVariables);

void set_recent_file_limit(const OptionValue& value) {
    gRecentFileLimit = std::clamp(to_int(value.text), 0, kMaxRecentFiles);
}

constexpr OptionAction kWorkViewOptions[] = {{L"WORKVIEW", set_work_view}, {L"RECENTFILE", set_recent_file_limit}};
const Registration kOptionsRegistered(kWorkViewOptions);

constexpr ModelessWindow kWorkViewWindows[] = {{ModelessWindow::Rank::WorkView, [] { return gWorkViewTree; }}};
const Registration kWindowsRegistered(kWorkViewWindows);

} // namespace

LRESULT on_work_view_notify(const NMHDR& notice) {
    if (!gWorkViewTree || notice.hwndFrom != gWorkViewTree)
        return 0;
    switch (notice.code) {
    case TVN_ITEMEXPANDINGW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(notice);
        if (change.action & TVE_EXPAND) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            fill_on_expanding(change.itemNew.hItem);
        }
        return FALSE;
    }
    case TVN_ITEMEXPANDEDW:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        widen(false);
        return 0;
    case TVN_DELETEITEMW: gItems.erase(reinterpret_cast<const NMTREEVIEWW&>(notice).itemOld.hItem); return 0;
    case TVN_GETINFOTIPW: {
        auto& tip = const_cast<NMTVGETINFOTIPW&>(reinterpret_cast<const NMTVGETINFOTIPW&>(notice));
        if (const WorkViewItem* record = record_of(tip.hItem); record && tip.pszText && tip.cchTextMax > 0) {
            const std::wstring shown = record->path.substr(0, static_cast<std::size_t>(tip.cchTextMax - 1));
            std::ranges::copy(shown, tip.pszText);
            tip.pszText[shown.size()] = L'\0';
        }
        return 0;
    }
    }
    return 0;
}
