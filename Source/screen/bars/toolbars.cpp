#include "screen/bars/toolbars.h"

#include "StdLib/registration.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/run.h"
#include "macro/keys/key_macros.h"
#include "macro/keys/key_queue.h"
#include "macro/options/option.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/startup.h"
#include "screen/bars/art_ids.h"
#include "screen/cells/cell_metrics.h"
#include "screen/panes/work_view.h"

#include <commctrl.h>

#include <array>
#include <span>

HWND gRebar = nullptr;
bool gToolbarOn = false;

namespace {

constexpr int kSeparator = 0;
constexpr int kSmallIcons = 16;
constexpr int kBigIcons = 24;
constexpr int kMaxButtonTextUnits = 9;
constexpr int kMaxTooltipUnits = 127;
constexpr int kFirstUpdatedId = 1001;
constexpr int kLastUpdatedId = 1275;

struct ToolbarButton {
    int id = kSeparator;
    std::wstring_view macro;
    int image = -1; // -1: the next one
};

constexpr ToolbarButton kSep{};

constexpr ToolbarButton kFileButtons[] = {
    {1001, L"[icon_new]"},
    {1002, L"[icon_open]"},
    {1003, L"[icon_recent]"},
    {1004, L"[icon_save]"},
    kSep,
    {1005, L"[icon_cut]"},
    {1006, L"[icon_copy]"},
    {1007, L"[icon_paste]"},
    {1008, L"[icon_paste2]"},
    kSep,
    {1009, L"[icon_search]"},
    {1011, L"[icon_next]"},
    {1010, L"[icon_replace]"},
    kSep,
    {1012, L"[icon_undo]"},
    {1013, L"[icon_redo]"},
    kSep,
    {1016, L"[icon_print]", 15},
    {1015, L"[icon_preview]", 14},
    {1014, L"[icon_printersetup]", 13},
    kSep,
    {1287, L"[icon_line]", 16},
    {1288, L"[icon_resource]", 17},
};

constexpr ToolbarButton kEditButtons[] = {
    {1034, L"[icon_symbol]"},
    {1036, L"[icon_autoitem]"},
    {1037, L"[icon_autonum]"},
    kSep,
    {1038, L"[icon_shiftright]"},
    {1039, L"[icon_shiftleft]"},
    kSep,
    {1120, L"[icon_splitwin]"},
    {1272, L"[icon_newwin]"},
    kSep,
    {1123, L"[icon_openfilepath]"},
    {1152, L"[icon_dir_sortbyname]"},
    {1153, L"[icon_dir_sortbysubname]"},
    {1155, L"[icon_dir_sortbydate]"},
    {1150, L"[icon_dir_up]"},
    kSep,
    {1101, L"[icon_sumcal]"},
    {1102, L"[icon_cal]"},
    {1273, L"[icon_chinese_conv]"},
    {1274, L"[icon_txt2speech]"},
};

constexpr ToolbarButton kTableButtons[] = {
    {1060, L"[icon_table]"},
    {1061, L"[icon_grid]"},
    {1062, L"[icon_cursor_grid]"},
    kSep,
    {1063, L"[icon_insert_row]"},
    {1064, L"[icon_insert_column]"},
    kSep,
    {1065, L"[icon_delete_row]"},
    {1066, L"[icon_delete_column]"},
    kSep,
    {1067, L"[icon_merge_cell]"},
    {1068, L"[icon_split_row]"},
    {1069, L"[icon_split_column]"},
    kSep,
    {1070, L"[icon_mark_field]"},
    {1071, L"[icon_mark_row]"},
    {1072, L"[icon_mark_column]"},
    {1073, L"[icon_mark_exchange]"},
    {1074, L"[icon_mark_overlay]"},
    kSep,
    {1075, L"[icon_clear_field]"},
    {1076, L"[icon_clear_row]"},
    {1077, L"[icon_clear_column]"},
    {1078, L"[icon_clear_all]"},
};

constexpr ToolbarButton kToolButtons[] = {
    {1090, L"[icon_openword]"},
    {1091, L"[icon_savepdf]"},
    {1092, L"[icon_savebmp]"},
    {1093, L"[icon_big5gb]"},
    kSep,
    {1094, L"[icon_idiom]"},
    {1047, L"[icon_spellcheck]"},
    kSep,
    {1096, L"[icon_comparefile]"},
    {1097, L"[icon_binary]"},
    {1098, L"[icon_batchrename]"},
    {1099, L"[icon_insertfile]"},
    {1100, L"[icon_filetomail]"},
    kSep,
    {1101, L"[icon_sumcal]"},
    {1102, L"[icon_cal]"},
    {1103, L"[icon_record]"},
};

constexpr ToolbarButton kAdvanceButtons[] = {
    {1120, L"[icon_splitwin]"},
    {1121, L"[icon_dir]"},
    {1122, L"[icon_dirfilepath]"},
    {1123, L"[icon_openfilepath]"},
    {1124, L"[icon_openmypath]"},
    {1125, L"[icon_dosbox]"},
    kSep,
    {1126, L"[icon_copyline]"},
    {1127, L"[icon_exchange_up]"},
    {1128, L"[icon_exchange_down]"},
    kSep,
    {1129, L"[icon_findfile]"},
    {1130, L"[icon_findfiles]"},
    kSep,
    {1131, L"[icon_whatchar]"},
    {1132, L"[icon_whatcmd]"},
    {1133, L"[icon_mypro]"},
    kSep,
    {1134, L"[icon_here]"},
    {1135, L"[icon_return]"},
};

// The main window types a character for each of these.
constexpr auto kSymbolButtons = [] {
    std::array<ToolbarButton, 33> buttons{};
    int id = 1241;
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (index != 7 && index != 16)
            buttons[index].id = id++;
    return buttons;
}();

constexpr ToolbarButton kDefineButtons[] = {
    {1210, L"[icon1]"}, {1211, L"[icon2]"}, {1212, L"[icon3]"}, {1213, L"[icon4]"}, {1214, L"[icon5]"},
    {1215, L"[icon6]"}, {1216, L"[icon7]"}, {1217, L"[icon8]"}, {1218, L"[icon9]"}, {1219, L"[icon10]"},
};

struct ToolbarEntry {
    std::wstring_view name;
    int controlId;
    std::span<const ToolbarButton> buttons;
    int smallBitmap;
    int bigBitmap;
    bool shown;
    HWND window = nullptr;
};

std::array<ToolbarEntry, 7> gToolbars{{
    {L"TBFile", 101, kFileButtons, IDB_FILE_SMALL, IDB_FILE_BIG, true},
    {L"TBEdit", 110, kEditButtons, IDB_EDIT_SMALL, IDB_EDIT_BIG, true},
    {L"TBTable", 103, kTableButtons, IDB_TABLE_SMALL, IDB_TABLE_BIG, false},
    {L"TBTool", 104, kToolButtons, IDB_TOOL_SMALL, IDB_TOOL_BIG, false},
    {L"TBAdvance", 105, kAdvanceButtons, IDB_ADVANCE_SMALL, IDB_ADVANCE_BIG, false},
    {L"TBSymbol", 108, kSymbolButtons, IDB_SYMBOL_SMALL, IDB_SYMBOL_BIG, false},
    {L"TBDefine", 109, kDefineButtons, IDB_DEFINE_SMALL, IDB_DEFINE_BIG, false},
}};

std::optional<int> gIconSize;         // read from the settings once, then set by TOOLBARICON
bool gButtonTexts = false;            // TOOLBARTEXT
int gRowWidth = 0;                    // of the rebar row being filled
std::vector<std::wstring> gTextStore; // the buttons' texts, while they are shown

int icon_size() {
    if (!gIconSize) {
        gIconSize = kSmallIcons;
        set_toolbar_icon_size(ini_get_string({L"TOOLBAR", L"IconSize"}, L"SMALL"));
    }
    return *gIconSize;
}

const ToolbarButton* find_button(int commandId) {
    for (const ToolbarEntry& toolbar : gToolbars)
        for (const ToolbarButton& button : toolbar.buttons)
            if (button.id == commandId && commandId != kSeparator)
                return &button;
    return nullptr;
}

// The text between the two quotes after the first `after`, itself after the first `from`.
std::wstring quoted_after(std::wstring_view body, std::wstring_view from, std::wstring_view after, int limit) {
    std::size_t at = body.find(from);
    if (at == std::wstring_view::npos || (after != from && (at = body.find(after, at)) == std::wstring_view::npos))
        return {};
    const std::size_t open = body.find(L'"', at);
    const std::size_t close = open == std::wstring_view::npos ? open : body.find(L'"', open + 1);
    if (close == std::wstring_view::npos)
        return {};
    return std::wstring(truncated(body.substr(open + 1, close - open - 1), limit));
}

std::wstring_view macro_body(int commandId) {
    const std::optional<std::wstring_view> macro = toolbar_button_macro(commandId);
    if (!macro || macro->size() < 2)
        return {};
    const std::wstring_view name = macro->substr(1, macro->find(L']') - 1);
    const DefMacro* def = gDefMacros.find(name);
    return def ? def->body.view() : std::wstring_view{};
}

int image_count(const ToolbarEntry& toolbar) {
    int count = 0;
    for (const ToolbarButton& button : toolbar.buttons)
        count += button.id != kSeparator;
    return count;
}

HIMAGELIST make_image_list(const ToolbarEntry& toolbar, int size) {
    const int bitmapId = size == kBigIcons ? toolbar.bigBitmap : toolbar.smallBitmap;
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32, image_count(toolbar), 0);
    if (auto* bitmap = static_cast<HBITMAP>(
            LoadImageW(gInstance, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    return images;
}

// The same images, grey and faint, for the buttons that cannot be used now.
HIMAGELIST make_disabled_image_list(const ToolbarEntry& toolbar, int size) {
    const int bitmapId = size == kBigIcons ? toolbar.bigBitmap : toolbar.smallBitmap;
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32, image_count(toolbar), 0);
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(gInstance, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return images;
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBitsPixel == 32 &&
        section.dsBm.bmBits) {
        auto* pixel = static_cast<std::uint8_t*>(section.dsBm.bmBits);
        const std::size_t count = static_cast<std::size_t>(section.dsBm.bmWidth) * std::abs(section.dsBm.bmHeight);
        for (std::size_t index = 0; index < count; ++index, pixel += 4) {
            const auto grey = static_cast<std::uint8_t>((pixel[0] * 11 + pixel[1] * 59 + pixel[2] * 30) / 100);
            pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(grey / 2 + 100);
            pixel[3] = static_cast<std::uint8_t>(pixel[3] / 2);
        }
    }
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    return images;
}

// A button whose macro the profiles leave undefined would do nothing, so it is left off the bar; defining the macro
// in MY.PRO brings it back. A separator goes with the group before it when nothing is shown on one of its sides.
std::vector<bool> shown_buttons(const ToolbarEntry& toolbar) {
    std::vector<bool> shown;
    for (const ToolbarButton& button : toolbar.buttons)
        shown.push_back(button.id == kSeparator || toolbar_button_shown(button.id));
    bool buttonBefore = false;
    std::size_t separator = shown.size();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        if (toolbar.buttons[index].id != kSeparator) {
            if (shown[index] && separator < shown.size())
                shown[std::exchange(separator, shown.size())] = buttonBefore;
            buttonBefore |= shown[index];
        } else {
            if (separator < shown.size())
                shown[separator] = false;
            separator = index;
        }
    }
    if (separator < shown.size())
        shown[separator] = false;
    return shown;
}

std::vector<TBBUTTON> button_records(const ToolbarEntry& toolbar) {
    std::vector<TBBUTTON> records;
    const std::vector<bool> shown = shown_buttons(toolbar);
    int image = 0;
    for (std::size_t index = 0; index < toolbar.buttons.size(); ++index) {
        const ToolbarButton& button = toolbar.buttons[index];
        TBBUTTON record{};
        record.idCommand = button.id;
        record.fsState = TBSTATE_ENABLED | (shown[index] ? 0 : TBSTATE_HIDDEN);
        record.iString = -1;
        if (button.id == kSeparator) {
            record.fsStyle = BTNS_SEP;
        } else {
            record.iBitmap = button.image >= 0 ? button.image : image;
            ++image;
            record.fsStyle = BTNS_BUTTON;
            if (gButtonTexts && !button.macro.empty()) {
                gTextStore.push_back(toolbar_button_text(button.id));
                record.iString = reinterpret_cast<INT_PTR>(gTextStore.back().c_str());
            }
        }
        records.push_back(record);
    }
    return records;
}

int toolbar_width(const ToolbarEntry& toolbar) {
    const std::vector<bool> shown = shown_buttons(toolbar);
    int width = scale_for_dpi(13);
    for (std::size_t index = 0; index < toolbar.buttons.size(); ++index)
        if (shown[index])
            width += toolbar.buttons[index].id == kSeparator ? 8 : icon_size() + 7;
    return width;
}

void destroy_image_lists(HWND window) {
    for (const UINT message : {TB_GETIMAGELIST, TB_GETDISABLEDIMAGELIST})
        if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(window, message, 0, 0)))
            ImageList_Destroy(images);
}

void add_band(ToolbarEntry& toolbar, int width, bool newRow) {
    const int size = icon_size();
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE | RBBIM_ID;
    band.fStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE | (newRow ? RBBS_BREAK : 0);
    band.hwndChild = toolbar.window;
    band.wID = static_cast<UINT>(toolbar.controlId);
    band.cyMinChild =
        static_cast<UINT>(scale_for_dpi(size + 4 + (toolbar.controlId == 108 ? 2 : 0) + (gButtonTexts ? 18 : 0)));
    band.cx = static_cast<UINT>(gButtonTexts ? 0 : width);
    band.cxMinChild = static_cast<UINT>(gButtonTexts ? 0 : std::min(width, 200));
    SendMessageW(gRebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
}

bool create_toolbar_window(ToolbarEntry& toolbar) {
    const int size = icon_size();
    toolbar.window =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                            CCS_NORESIZE | CCS_NOPARENTALIGN,
                        0, 0, 0, 0, gRebar, reinterpret_cast<HMENU>(INT_PTR{toolbar.controlId}), gInstance, nullptr);
    if (!toolbar.window)
        return false;
    SendMessageW(toolbar.window, TB_SETPARENT, reinterpret_cast<WPARAM>(gMainWindow), 0);
    SendMessageW(toolbar.window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar.window, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
    SendMessageW(toolbar.window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(make_image_list(toolbar, size)));
    SendMessageW(toolbar.window, TB_SETDISABLEDIMAGELIST, 0,
                 reinterpret_cast<LPARAM>(make_disabled_image_list(toolbar, size)));
    const std::vector<TBBUTTON> records = button_records(toolbar);
    SendMessageW(toolbar.window, TB_ADDBUTTONSW, records.size(), reinterpret_cast<LPARAM>(records.data()));
    SendMessageW(toolbar.window, TB_AUTOSIZE, 0, 0);
    const int width = toolbar_width(toolbar);
    bool newRow = gButtonTexts;
    RECT main{};
    GetClientRect(gMainWindow, &main);
    if (gRowWidth + width > main.right) {
        newRow = true;
        gRowWidth = width;
    } else {
        gRowWidth += width;
    }
    add_band(toolbar, width, newRow);
    return true;
}

void destroy_rebar() {
    for (ToolbarEntry& toolbar : gToolbars) {
        if (toolbar.window)
            destroy_image_lists(toolbar.window);
        toolbar.window = nullptr;
    }
    if (gRebar)
        DestroyWindow(std::exchange(gRebar, nullptr));
    gTextStore.clear();
}

void create_rebar() {
    static const bool initialised = [] {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_COOL_CLASSES | ICC_BAR_CLASSES | ICC_USEREX_CLASSES};
        return InitCommonControlsEx(&controls);
    }();
    (void)initialised;
    gRebar = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | RBS_AUTOSIZE |
                                 RBS_BANDBORDERS | RBS_VARHEIGHT | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                             0, 0, 0, 0, gMainWindow, nullptr, gInstance, nullptr);
    if (!gRebar)
        return;
    gTextStore.reserve(256);
    gRowWidth = 0;
    for (ToolbarEntry& toolbar : gToolbars) {
        if (!toolbar.shown)
            continue;
        if (!create_toolbar_window(toolbar))
            message_box(L"Could not create the toolbar", MB_ICONERROR, L"DEBUG");
        if (const IniKey key{L"TOOLBAR", toolbar.name}; ini_get_string(key).empty())
            (void)ini_write_string(key, L"1");
    }
}

ToolbarEntry* find_toolbar(std::wstring_view name) {
    for (ToolbarEntry& toolbar : gToolbars)
        if (equals_ignoring_case(toolbar.name, name))
            return &toolbar;
    return nullptr;
}

void cmd_showtoolbar(const CommandArgs& args) {
    ToolbarEntry* toolbar = find_toolbar(args.token(1));
    if (!toolbar)
        return;
    const bool on = equals_ignoring_case(args.token(2), L"ON");
    if (on && !toolbar->shown) {
        toolbar->shown = true;
        if (!gRebar) {
            (void)ini_write_string({L"TOOLBAR", L"ONOFF"}, L"1");
            run_macro_quiet(L"[SetToolBar SET ONOFF]");
        }
        recreate_toolbar();
    } else if (!on && toolbar->shown) {
        toolbar->shown = false;
        recreate_toolbar();
    }
}

void set_toolbar(const OptionValue& value) {
    gToolbarOn = value.word != Switch::Off;
    recreate_toolbar();
}

void set_toolbar_icon(const OptionValue& value) {
    icon_size();
    if (set_toolbar_icon_size(value.text))
        recreate_toolbar();
}

void set_toolbar_text(const OptionValue& value) {
    gButtonTexts = value.word != Switch::Off;
    recreate_toolbar();
}

constexpr CommandEntry kToolbarCommands[] = {{L"showtoolbar", cmd_showtoolbar}};
const Registration kCommandsRegistered(kToolbarCommands);

constexpr OptionAction kToolbarOptions[] = {
    {L"TOOLBAR", set_toolbar},
    {L"TOOLBARICON", set_toolbar_icon},
    {L"TOOLBARTEXT", set_toolbar_text},
};
const Registration kOptionsRegistered(kToolbarOptions);

bool clipboard_has_text() {
    return IsClipboardFormatAvailable(CF_UNICODETEXT) ||
           (gSarnokDocFormat && IsClipboardFormatAvailable(gSarnokDocFormat));
}

struct ButtonState {
    bool enabled = true;
    bool checked = false;
};

ButtonState state_of(int id) {
    const bool marked = static_cast<bool>(*gCurrentMark);
    switch (id) {
    case 1005:
    case 1006:
    case 1101:
    case 1274: return {marked};
    case 1007:
    case 1008: return {clipboard_has_text()};
    case 1012: return {can_undo()};
    case 1013: return {can_redo()};
    case 1067: return {in_form_mode() && marked};
    case 1150: return {is_listing_document()};
    case 1121: return {.checked = gWorkView};
    case 1103: return {.checked = gRecording};
    default:
        if ((id >= 1063 && id <= 1066) || (id >= 1068 && id <= 1072) || (id >= 1075 && id <= 1078))
            return {in_form_mode()};
        return {};
    }
}

ButtonState wanted_state(int id) {
    if (gInDrawGrid || gPlaybackActive || gCommandReadsKeys)
        return {false};
    return state_of(id);
}

} // namespace

RECT place_rebar(RECT area) {
    if (!gRebar)
        return area;
    // The bands fall into rows at the rebar's width, so it takes its width before its height is known.
    RECT shown{};
    GetWindowRect(gRebar, &shown);
    MoveWindow(gRebar, area.left, area.top, area.right - area.left, shown.bottom - shown.top, FALSE);
    const int height = static_cast<int>(SendMessageW(gRebar, RB_GETBARHEIGHT, 0, 0)) + 2;
    MoveWindow(gRebar, area.left, area.top, area.right - area.left, height, TRUE);
    // Bands that changed rows leave the toolbars unpainted.
    RedrawWindow(gRebar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    area.top = std::min(area.top + height, area.bottom);
    return area;
}

void recreate_toolbar() {
    if (!gMainWindow || gBatchMode)
        return;
    destroy_rebar();
    if (gToolbarOn) {
        create_rebar();
        update_toolbar_states();
    }
    layout_main_window();
}

bool set_toolbar_icon_size(std::wstring_view size) {
    if (starts_with_ignoring_case(size, L"small"))
        gIconSize = kSmallIcons;
    else if (starts_with_ignoring_case(size, L"big"))
        gIconSize = kBigIcons;
    else
        return false;
    return true;
}

int toolbar_icon_size() {
    return icon_size();
}

HWND toolbar_window_of_command(int commandId) {
    for (const ToolbarEntry& toolbar : gToolbars)
        for (const ToolbarButton& button : toolbar.buttons)
            if (toolbar.window && button.id == commandId && commandId != kSeparator)
                return toolbar.window;
    return nullptr;
}

std::optional<std::wstring_view> toolbar_button_macro(int commandId) {
    const ToolbarButton* button = find_button(commandId);
    if (!button || button->macro.empty())
        return std::nullopt;
    return button->macro;
}

bool toolbar_button_shown(int commandId) {
    return !toolbar_button_macro(commandId) || !macro_body(commandId).empty();
}

std::wstring toolbar_tooltip_text(int commandId) {
    return quoted_after(macro_body(commandId), L"%text", L"%hint", kMaxTooltipUnits);
}

std::wstring toolbar_button_text(int commandId) {
    return quoted_after(macro_body(commandId), L"%text", L"%text", kMaxButtonTextUnits);
}

void update_toolbar_states() {
    if (!gRebar || !gCurrentDocument)
        return;
    for (const ToolbarEntry& toolbar : gToolbars) {
        if (!toolbar.window)
            continue;
        for (const ToolbarButton& button : toolbar.buttons) {
            if (button.id < kFirstUpdatedId || button.id > kLastUpdatedId)
                continue;
            const ButtonState wanted = wanted_state(button.id);
            const LRESULT old = SendMessageW(toolbar.window, TB_GETSTATE, button.id, 0);
            if (old < 0)
                continue;
            BYTE state = static_cast<BYTE>(old) & ~(TBSTATE_ENABLED | TBSTATE_CHECKED);
            state |= (wanted.enabled ? TBSTATE_ENABLED : 0) | (wanted.checked ? TBSTATE_CHECKED : 0);
            if (state != static_cast<BYTE>(old))
                SendMessageW(toolbar.window, TB_SETSTATE, button.id, MAKELPARAM(state, 0));
        }
    }
}

bool on_toolbar_notify(const NMHDR& header, LRESULT& result) {
    if (header.code == RBN_HEIGHTCHANGE && header.hwndFrom == gRebar) {
        layout_main_window();
        result = 0;
        return true;
    }
    if (header.code != TTN_GETDISPINFOW)
        return false;
    static std::wstring tip;
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    tip = toolbar_tooltip_text(static_cast<int>(header.idFrom));
    // A hint breaks its line where it writes "\r", twice at most.
    std::size_t at = 0;
    for (int breaks = 0; breaks < 2 && (at = tip.find(L"\\r", at)) != std::wstring::npos; ++breaks, at += 2)
        tip.replace(at, 2, L" \r");
    if (tip.empty())
        tip = toolbar_button_text(static_cast<int>(header.idFrom));
    info.lpszText = tip.data();
    result = 0;
    return true;
}
