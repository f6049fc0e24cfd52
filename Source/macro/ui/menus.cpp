#include "macro/ui/menus.h"

#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/detect.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_macros.h"
#include "macro/options/option.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <algorithm>

HMENU gMenuBar = nullptr;
std::vector<MenuItemEntry> gMenuBarItems;
HMENU gPopupMenu = nullptr;
std::vector<MenuItemEntry> gPopupItems;
MenuTable gCurrentMenuTable = MenuTable::Bar;
int gCurrentMenuItem = 0;
bool gPopupTracking = false;
std::wstring gMenuFile;
std::wstring gMenuText;
decltype(&TrackPopupMenu) gTrackPopupMenuCall = TrackPopupMenu;

namespace {

enum class MenuKind { Bar, Popup };

constexpr std::wstring_view kDefineSection = L"[Define Section]";
constexpr std::wstring_view kTagMark = L"#==>";
constexpr int kPopupOffsetPixels = 20;

bool is_file(std::wstring_view path) {
    return path_exists(path) && !is_existing_folder(path);
}

// The lines of a menu file, and what it needs to write its profile part as it came.
struct MenuFileLines {
    std::vector<std::wstring> lines;
    Encoding encoding;
    LineEnd lineEnd = LineEnd::CrLf;
};

std::optional<MenuFileLines> read_menu_lines(const std::wstring& path) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    MenuFileLines result;
    result.encoding = detect_encoding(*file);
    result.lineEnd = detect_line_end(*file, result.encoding.codePage);
    LineReader reader(*file, result.encoding.codePage, result.lineEnd);
    while (const auto line = reader.read_text_line())
        result.lines.emplace_back(*line);
    if (file->failed())
        return std::nullopt;
    return result;
}

// "N.label" shows as "&N label": the first character is the access key, and the one after it a blank.
std::wstring shown_label(std::wstring_view label) {
    if (label.empty())
        return {};
    const int first = code_point_at(label, 0).units;
    std::wstring shown = concat(L"&", label.substr(0, first));
    if (length_of(label) > first)
        shown += concat(L" ", slice(label, first + code_point_at(label, first).units));
    return shown;
}

// The comma that ends the label. In "1,name,[macro]" a number comes first, and its comma is passed over.
std::size_t label_end(std::wstring_view item) {
    const std::size_t comma = item.find(L',');
    if (comma == std::wstring_view::npos || comma == 0)
        return comma;
    const bool leadingNumber = std::all_of(item.begin(), item.begin() + comma, is_digit);
    if (leadingNumber && unit_at(item, static_cast<int>(comma) + 1) != L'[')
        return item.find(L',', comma + 1);
    return comma;
}

class MenuBuilder {
public:
    MenuBuilder(MenuKind kind, HMENU root, std::vector<MenuItemEntry>& entries, UINT firstId, int capacity)
        : kind_(kind), root_(root), entries_(entries), firstId_(firstId), capacity_(capacity) {
        if (kind == MenuKind::Popup)
            open_level(root);
    }

    bool full() const { return std::ssize(entries_) >= capacity_; }

    void add_title(std::wstring_view title) {
        const HMENU dropDown = CreatePopupMenu();
        AppendMenuW(root_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(dropDown), std::wstring(title).c_str());
        levels_.clear();
        open_level(dropDown);
    }

    void add_item_line(std::wstring_view line) {
        const int indent = leading_blanks(line);
        const HMENU menu = menu_for(indent);
        std::wstring_view text = trim_end(line.substr(indent));
        std::wstring_view tag;
        if (const std::size_t mark = text.find(kTagMark); mark != std::wstring_view::npos) {
            tag = trim_start(text.substr(mark + kTagMark.size()));
            text = trim_end(text.substr(0, mark));
        }
        if (!menu)
            return;
        if (contains(text, L"POPUP"))
            return add_submenu(menu, text, tag);
        if (text.starts_with(L'.')) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            return;
        }
        const std::size_t comma = label_end(text);
        if (comma == std::wstring_view::npos)
            return;
        add_item(menu, text.substr(0, comma), trim_start(text.substr(comma + 1)), tag);
    }

private:
    struct Level {
        int indent = 0;
        HMENU menu = nullptr;
    };

    void open_level(HMENU menu) { pendingLevel_ = menu; }

    HMENU menu_for(int indent) {
        if (pendingLevel_) {
            levels_.push_back({indent, std::exchange(pendingLevel_, nullptr)});
            return levels_.back().menu;
        }
        while (levels_.size() > 1 && indent < levels_.back().indent)
            levels_.pop_back();
        return levels_.empty() ? nullptr : levels_.back().menu;
    }

    UINT next_id() const { return firstId_ + static_cast<UINT>(entries_.size()); }

    void add_submenu(HMENU menu, std::wstring_view text, std::wstring_view tag) {
        const std::size_t comma = text.rfind(L',');
        const std::wstring label = shown_label(text.substr(0, comma == std::wstring_view::npos ? 0 : comma));
        const HMENU submenu = CreatePopupMenu();
        AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), label.c_str());
        open_level(submenu);
        // Found by its tag, and the table walks pass over it; it uses up an id, as an item would.
        if (!tag.empty() && kind_ == MenuKind::Bar)
            entries_.push_back({submenu, std::wstring(tag), MacroText(L"[null]"), label, 0});
    }

    void add_item(HMENU menu, std::wstring_view label, std::wstring_view macro, std::wstring_view tag) {
        const UINT id = next_id();
        const std::wstring shown = shown_label(label);
        AppendMenuW(menu, MF_STRING, id, shown.c_str());
        const bool isBar = kind_ == MenuKind::Bar;
        entries_.push_back({menu, isBar ? std::wstring(tag) : L"", MacroText(macro), shown, id});
        if (isBar || tag.empty())
            return;
        const ScopedValue table(gCurrentMenuTable, MenuTable::Popup);
        gCurrentMenuItem = static_cast<int>(entries_.size()) - 1;
        run_macro(tag);
    }

    MenuKind kind_;
    HMENU root_;
    std::vector<MenuItemEntry>& entries_;
    UINT firstId_;
    int capacity_;
    std::vector<Level> levels_;
    HMENU pendingLevel_ = nullptr;
};

// The profile part goes to the personal folder, in the file's own encoding, and is loaded once the file is read.
bool write_menu_profile(const MenuFileLines& file, std::size_t firstLine, const std::wstring& profilePath) {
    LineWriter writer(profilePath, file.encoding, file.lineEnd);
    for (std::size_t index = firstLine; index < file.lines.size(); ++index)
        writer.write_text_line(file.lines[index]);
    return writer.commit();
}

// The lines up to "[Define Section]"; the profile's path when the file has one.
std::optional<std::wstring> build_menus(const MenuFileLines& file, MenuBuilder& builder, MenuKind kind,
                                        std::wstring_view path) {
    for (std::size_t index = 0; index < file.lines.size() && !builder.full(); ++index) {
        std::wstring line = file.lines[index];
        if (!clean_menu_line(line) || trim_blanks(line).empty())
            continue;
        if (line.starts_with(L'[')) {
            // Its first 16 characters name the section: what follows them on the line does not count.
            if (!starts_with_ignoring_case(line, kDefineSection))
                return std::nullopt;
            const std::wstring profile = user_path(concat(file_name_of(path), L".pro"));
            if (!write_menu_profile(file, index + 1, profile)) {
                gErrorKey = L"File/SaveError";
                return std::nullopt;
            }
            return profile;
        }
        if (kind == MenuKind::Bar && line[0] != L' ')
            builder.add_title(line);
        else
            builder.add_item_line(line);
    }
    return std::nullopt;
}

void report_missing_menu(std::wstring_view name) {
    if (!gCurrentDocument)
        return;
    refresh_screen();
    show_message_box(format_message(L"Menu/FileNotFound", std::wstring(name).c_str()));
}

bool read_into(MenuKind kind, const std::wstring& path, std::wstring_view name, MenuBuilder& builder) {
    const std::optional<MenuFileLines> file = read_menu_lines(path);
    if (!file) {
        report_missing_menu(name);
        return false;
    }
    if (const std::optional<std::wstring> profile = build_menus(*file, builder, kind, path))
        load_profile(*profile);
    return true;
}

bool read_bar_file(const std::wstring& path, std::wstring_view name) {
    MenuBuilder builder(MenuKind::Bar, gMenuBar, gMenuBarItems, kFirstMenuBarId, kMenuBarCapacity);
    const bool read = read_into(MenuKind::Bar, path, name, builder);
    if (gMainWindow && GetMenu(gMainWindow) == gMenuBar)
        DrawMenuBar(gMainWindow);
    return read;
}

void set_window_menu() {
    if (gMainWindow)
        SetMenu(gMainWindow, gMenuBar);
}

void cmd_menu2d(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, 1).value_or(L"");
    if (gMainWindow)
        SetMenu(gMainWindow, nullptr);
    free_menu_bar();
    load_menu_bar(name);
    set_window_menu();
}

void cmd_addmenu(const CommandArgs& args) {
    read_menu_file(get_command_argument(args, 1).value_or(L""));
}

void cmd_pulldown() {
    note_menu_bar_entered();
    SendMessageW(gMainWindow, WM_SYSCOMMAND, SC_KEYMENU, 0);
    SendMessageW(gMainWindow, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), 0);
}

MenuItemEntry* find_menu_entry(std::wstring_view tag) {
    std::vector<MenuItemEntry>& table = gCurrentMenuTable == MenuTable::Popup ? gPopupItems : gMenuBarItems;
    if (tag.starts_with(L'.'))
        return gCurrentMenuItem >= 0 && gCurrentMenuItem < std::ssize(table) ? &table[gCurrentMenuItem] : nullptr;
    const auto found = std::ranges::find(gMenuBarItems, tag, &MenuItemEntry::tag);
    return found == gMenuBarItems.end() || tag.empty() ? nullptr : &*found;
}

void cmd_setmenuitem(const CommandArgs& args) {
    MenuItemEntry* entry = find_menu_entry(unquoted(args.token(1)));
    if (!entry)
        return;
    switch (to_upper(unit_at(args.token(2), 0))) {
    case L'C': CheckMenuItem(entry->menu, entry->id, MF_BYCOMMAND | MF_CHECKED); break;
    case L'U': CheckMenuItem(entry->menu, entry->id, MF_BYCOMMAND | MF_UNCHECKED); break;
    case L'D': EnableMenuItem(entry->menu, entry->id, MF_BYCOMMAND | MF_GRAYED); break;
    case L'E': EnableMenuItem(entry->menu, entry->id, MF_BYCOMMAND | MF_ENABLED); break;
    default: break;
    }
}

// A bare name is the program's own file first, so that a popup file beside a document never runs unasked.
std::wstring find_popup_file(std::wstring_view name) {
    if (folder_of(name).empty()) {
        const std::wstring own = find_data_file(name);
        if (is_file(own))
            return own;
    }
    return find_data_file(name, AsGiven::Accept);
}

// At the mouse: where the file-name bar's click put it, else where the pointer last was over the pane.
POINT popup_mouse_point() {
    return gPopupMousePoint.value_or(remembered_mouse_screen_point());
}

void cmd_popupmenu(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, 1).value_or(L"");
    const std::wstring path = find_popup_file(name);
    if (!is_file(path))
        return report_missing_menu(name);
    free_popup_menu();
    gPopupMenu = CreatePopupMenu();
    MenuBuilder builder(MenuKind::Popup, gPopupMenu, gPopupItems, kFirstPopupId, kPopupCapacity);
    if (!read_into(MenuKind::Popup, path, name, builder) || gBatchMode)
        return;
    const ScopedValue atMouse(gPopupMousePoint, popup_mouse_point());
    const ScopedValue tracking(gPopupTracking, true);
    gTrackPopupMenuCall(gPopupMenu, TPM_LEFTALIGN | TPM_TOPALIGN, gPopupMousePoint->x + kPopupOffsetPixels,
                        gPopupMousePoint->y, 0, gMainWindow, nullptr);
    // The menu had the mouse: its button-up never reached the pane.
    reset_mouse_buttons();
}

constexpr CommandEntry kMenuCommands[] = {
    {L"menu2d", cmd_menu2d},     {L"loadmenu", cmd_menu2d},         {L"addmenu", cmd_addmenu},
    {L"pulldown", cmd_pulldown}, {L"setmenuitem", cmd_setmenuitem}, {L"popupmenu", cmd_popupmenu},
};
const Registration kCommandsRegistered(kMenuCommands);

void set_menu_bar(const OptionValue& value) {
    if (!gMainWindow)
        return;
    HMENU const wanted = value.word == Switch::Off ? nullptr : gMenuBar;
    if (GetMenu(gMainWindow) == wanted)
        return;
    SetMenu(gMainWindow, wanted);
    layout_main_window();
}

constexpr OptionAction kMenuOptions[] = {{L"MENUBAR", set_menu_bar}};
const Registration kOptionsRegistered(kMenuOptions);

// MenuSelect is kept for old macros that read it; a chosen item is told by MenuText.
constexpr SysVarEntry kMenuVariables[] = {
    {L"MenuFile", &gMenuFile, kHoldsPath}, {L"MenuText", &gMenuText}, {L"MenuSelect", +[] { return 0; }}};
const Registration kVariablesRegistered(kMenuVariables);

void run_entry(const MenuItemEntry& entry, MenuTable table, int index) {
    const std::size_t blank = entry.label.find(L' ');
    gMenuText = blank == std::wstring::npos ? entry.label : entry.label.substr(blank + 1);
    const MacroText macro = entry.macro;
    if (table == MenuTable::Popup)
        free_popup_menu();
    const ScopedValue running(gCurrentMenuTable, table);
    gCurrentMenuItem = index;
    execute_menu_macro(macro);
}

} // namespace

HMENU load_menu_bar(std::wstring_view name) {
    gMenuBarItems.clear();
    gMenuBar = CreateMenu();
    const std::wstring path = find_data_file(name);
    if (!read_bar_file(path, name))
        return nullptr;
    gMenuFile = path;
    for (const std::wstring& added : {program_path(L"ADD.MENU"), user_path(L"ADD.MENU"), find_data_file(L"MY.MENU")})
        if (is_file(added))
            read_bar_file(added, added);
    return gMenuBar;
}

bool read_menu_file(std::wstring_view name) {
    if (!gMenuBar)
        gMenuBar = CreateMenu();
    return read_bar_file(find_data_file(name), name);
}

void free_menu_bar() {
    gMenuBarItems.clear();
    if (gMainWindow && GetMenu(gMainWindow) == gMenuBar)
        SetMenu(gMainWindow, nullptr);
    if (const HMENU bar = std::exchange(gMenuBar, nullptr))
        DestroyMenu(bar);
    gMenuFile.clear();
}

void free_popup_menu() {
    gPopupItems.clear();
    if (const HMENU popup = std::exchange(gPopupMenu, nullptr))
        DestroyMenu(popup);
}

bool clean_menu_line(std::wstring& line) {
    if (line.empty() || line.starts_with(L';'))
        return false;
    if (const std::size_t comment = line.find(L";;"); comment != std::wstring::npos)
        line = trim_end(std::wstring_view(line).substr(0, comment));
    return true;
}

bool is_menu_command(int id) {
    return id >= static_cast<int>(kFirstMenuBarId) && id < static_cast<int>(kFirstPopupId) + kPopupCapacity;
}

void run_menu_command(int id) {
    if (const int index = id - static_cast<int>(kFirstPopupId); index >= 0) {
        if (index < std::ssize(gPopupItems) && gPopupItems[index].id == static_cast<UINT>(id))
            run_entry(gPopupItems[index], MenuTable::Popup, index);
        return;
    }
    const int index = id - static_cast<int>(kFirstMenuBarId);
    if (index < std::ssize(gMenuBarItems) && gMenuBarItems[index].id == static_cast<UINT>(id))
        run_entry(gMenuBarItems[index], MenuTable::Bar, index);
}

void run_menu_open_tags() {
    if (gPopupTracking)
        return;
    const ScopedValue table(gCurrentMenuTable, MenuTable::Bar);
    // A tag macro may rebuild the bar, so the walk goes by index and copies what it runs.
    for (int index = 0; index < std::ssize(gMenuBarItems); ++index) {
        if (!gMenuBarItems[index].tag.starts_with(L'['))
            continue;
        const std::wstring tag = gMenuBarItems[index].tag;
        gCurrentMenuItem = index;
        run_macro(tag);
    }
}
