// The statements that describe a macro dialog: `dialogbox`, one per control, and those that set a control's state.
#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/ui/dialog_state.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/expression.h"
#include "macro/variables/results.h"
#include "output/services.h"
#include "screen/services.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int kFrameWidthPixels = 14;
constexpr int kFrameHeightPixels = 30;
constexpr int kFontHeightPixels = 12;
constexpr int kIconPixels = 32;
constexpr int kMaxListLineUnits = 1023;
constexpr wchar_t kPasswordChar = L'\u2027';
constexpr std::wstring_view kDefaultFace = L"新細明體";

struct KindRow {
    std::wstring_view word;
    ControlKind kind;
    const wchar_t* windowClass;
    DWORD style;
};

constexpr DWORD kEditStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

constexpr KindRow kKinds[] = {
    {L"pushbutton", ControlKind::PushButton, L"button", BS_PUSHBUTTON | WS_TABSTOP},
    {L"defpushbutton", ControlKind::DefPushButton, L"button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {L"checkbox", ControlKind::CheckBox, L"button", BS_CHECKBOX | WS_TABSTOP},
    {L"groupbox", ControlKind::GroupBox, L"button", BS_GROUPBOX},
    {L"radiobutton", ControlKind::RadioButton, L"button", BS_RADIOBUTTON | WS_TABSTOP},
    {L"combobox", ControlKind::ComboBox, L"combobox", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {L"listbox", ControlKind::ListBox, L"listbox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {L"edittext", ControlKind::EditText, L"edit", kEditStyle},
    {L"editpassword", ControlKind::EditPassword, L"edit", kEditStyle | ES_PASSWORD},
    {L"icon", ControlKind::Icon, L"button", BS_OWNERDRAW | WS_TABSTOP},
    {L"ltext", ControlKind::LeftText, L"static", SS_LEFT},
    {L"rtext", ControlKind::RightText, L"static", SS_RIGHT},
    {L"ctext", ControlKind::CenterText, L"static", SS_CENTER},
};

const KindRow& row_of(ControlKind kind) {
    return *std::ranges::find(kKinds, kind, &KindRow::kind);
}

bool is_label(ControlKind kind) {
    return kind == ControlKind::LeftText || kind == ControlKind::RightText || kind == ControlKind::CenterText;
}

bool is_list(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

bool is_edit(ControlKind kind) {
    return kind == ControlKind::EditText || kind == ControlKind::EditPassword;
}

bool is_check(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

// Comma-separated fields with their leading blanks dropped; the last one takes the rest of the text, commas and all.
std::vector<std::wstring_view> split_fields(std::wstring_view text, int count) {
    std::vector<std::wstring_view> fields;
    while (std::ssize(fields) < count - 1) {
        const std::size_t comma = text.find(L',');
        if (comma == std::wstring_view::npos)
            break;
        fields.push_back(trim_start(text.substr(0, comma)));
        text = text.substr(comma + 1);
    }
    fields.push_back(trim_start(text));
    return fields;
}

std::wstring field(const std::vector<std::wstring_view>& fields, int index) {
    return index < std::ssize(fields) ? std::wstring(truncated(fields[index], kMaxArgumentUnits - 4)) : L"";
}

int number_field(const std::vector<std::wstring_view>& fields, int index) {
    return to_int(field(fields, index));
}

bool is_number(std::wstring_view text) {
    text = trim_blanks(text);
    if (text.starts_with(L'-'))
        text.remove_prefix(1);
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

// The text after the command word, as the statement was written or with its variables replaced.
std::wstring_view after_command_word(std::wstring_view text) {
    const std::size_t blank = text.find_first_of(L" \t");
    return blank == std::wstring_view::npos ? std::wstring_view() : trim_start(text.substr(blank), L" \t");
}

wchar_t access_key_of(std::wstring_view text) {
    for (std::size_t at = text.find(L'&'); at != std::wstring_view::npos; at = text.find(L'&', at + 2)) {
        const wchar_t key = to_upper(unit_at(text, static_cast<int>(at) + 1));
        if (key == L'&')
            continue;
        return key < 128 && (is_ascii_letter(key) || is_digit(key)) ? key : 0;
    }
    return 0;
}

void refuse(MessageKey key) {
    refresh_screen();
    show_message_box(key);
}

bool described() {
    return gMacroDialogWindow && !gDialogWork.ignoring && (gDialogWork.building || gDialogWork.replaceNext) &&
           std::ssize(gDialogWork.controls) < kMaxDialogControls;
}

SIZE text_extent(std::wstring_view text) {
    const WindowDc dc(gMacroDialogWindow);
    const HGDIOBJ old = SelectObject(dc.get(), gDialogFont.font->get());
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.data(), length_of(text), &size);
    if (contains(text, L'&')) {
        SIZE ampersand{};
        GetTextExtentPoint32W(dc.get(), L"&", 1, &ampersand);
        size.cx -= ampersand.cx;
    }
    SelectObject(dc.get(), old);
    return size;
}

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Placement place_control(ControlKind kind, std::wstring_view text, int x, int y, int w, int h) {
    Placement place{units_to_x(x), units_to_y(y), units_to_x(w), units_to_y(h)};
    if (kind == ControlKind::Icon) {
        place.width = place.height = scale_for_dpi(kIconPixels);
    } else if (is_check(kind) || is_label(kind)) {
        int measured = text_extent(text).cx;
        if (is_check(kind))
            measured += gDialogFont.madeBySetfont ? gDialogFont.averageWidth * 9 / 2 : gCellWidth * 3 / 2;
        place.width = w != 0 && place.width <= measured ? place.width : measured;
        if (h == 0)
            place.height = gDialogFont.height;
    }
    if (kind == ControlKind::CenterText) {
        place.x -= place.width / 2;
        place.y -= place.height / 2;
    } else if (kind == ControlKind::RightText) {
        place.x -= place.width;
        place.y -= place.height;
    }
    return place;
}

DWORD list_style(ControlKind kind, std::wstring_view source, std::wstring_view options, bool& multiSelect) {
    DWORD style = 0;
    const bool isList = kind == ControlKind::ListBox;
    if (source.starts_with(L'<'))
        style |= isList ? LBS_SORT : CBS_SORT;
    for (const wchar_t letter : options) {
        switch (to_upper(letter)) {
        case L'S': style |= isList ? LBS_SORT : CBS_SORT; break;
        case L'H': style |= WS_HSCROLL; break;
        case L'M': multiSelect = isList; break;
        default: break;
        }
    }
    return style | (multiSelect ? LBS_EXTENDEDSEL : 0);
}

void add_list_item(const DialogControl& control, std::wstring_view item) {
    const UINT message = control.kind == ControlKind::ListBox ? LB_ADDSTRING : CB_ADDSTRING;
    SendMessageW(control.window, message, 0, reinterpret_cast<LPARAM>(std::wstring(item).c_str()));
}

// False when the file of items is missing.
bool fill_list(DialogControl& control, std::wstring_view source) {
    if (source.starts_with(L'<')) {
        const std::wstring_view pattern = trim_blanks(source.substr(1));
        control.directoryBox = true;
        control.pattern = pattern.empty() ? L"*.*" : std::wstring(file_name_of(pattern));
        fill_directory_box(control, pattern.empty() ? control.pattern : std::wstring(pattern));
        return true;
    }
    const std::wstring upper = to_upper(source);
    const UINT addMessage = control.kind == ControlKind::ListBox ? LB_ADDSTRING : CB_ADDSTRING;
    if (upper == L"FONT" || upper == L"CFONT" || upper == L"EFONT") {
        const FontNameKind kind = upper == L"FONT"    ? FontNameKind::ChineseFirst
                                  : upper == L"CFONT" ? FontNameKind::OnlyChinese
                                                      : FontNameKind::OnlyOthers;
        add_font_names_to_control(control.window, kind, addMessage);
        return true;
    }
    if (upper == L"PRINTER") {
        get_default_printer();
        list_printers();
        for (const std::wstring& printer : gPrinterNames)
            SendMessageW(control.window, addMessage, 0, reinterpret_cast<LPARAM>(printer.c_str()));
        const LRESULT chosen =
            SendMessageW(control.window, control.kind == ControlKind::ListBox ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT,
                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(gDefaultPrinter.c_str()));
        if (chosen >= 0)
            SendMessageW(control.window, control.kind == ControlKind::ListBox ? LB_SETCURSEL : CB_SETCURSEL,
                         static_cast<WPARAM>(chosen), 0);
        return true;
    }
    if (source.empty())
        return true;
    const std::optional<std::vector<std::wstring>> lines = read_text_lines(find_data_file(source, AsGiven::Accept));
    if (!lines)
        return false;
    for (const std::wstring& line : *lines)
        if (!line.empty())
            add_list_item(control, truncated(line, kMaxListLineUnits));
    return true;
}

// A combo box of the printers keeps the default printer chosen.
void select_first_items(const DialogControl& control, bool selectAll, int width, bool listsPrinters) {
    const bool isList = control.kind == ControlKind::ListBox;
    if (GetWindowLongW(control.window, GWL_STYLE) & WS_HSCROLL)
        SendMessageW(control.window, isList ? LB_SETHORIZONTALEXTENT : CB_SETHORIZONTALEXTENT, width * 2, 0);
    if (!isList) {
        if (!listsPrinters)
            SendMessageW(control.window, CB_SETCURSEL, 0, 0);
    } else if (control.multiSelect)
        SendMessageW(control.window, LB_SETSEL, TRUE, selectAll ? -1 : 0);
    else
        SendMessageW(control.window, LB_SETCURSEL, 0, 0);
}

// The id, kind-specific checks and the initial state. False when the control is not to be made.
bool check_id(ControlKind kind, int& id, bool& checked) {
    checked = is_check(kind) && id < 0;
    id = is_check(kind) ? std::abs(id) : id;
    if (kind == ControlKind::CheckBox && id > kMaxCheckBoxes)
        return refuse(L"Dialog/CheckBoxTooMush"), false;
    if (kind == ControlKind::GroupBox && id > kMaxRadioGroups)
        return refuse(L"Dialog/GroupBoxTooMush"), false;
    if (is_edit(kind) && id > kMaxEditFields)
        return refuse(L"Dialog/EditBoxTooMush"), false;
    if (is_list(kind) && id > kMaxListBoxes)
        return refuse(L"Dialog/ListBoxTooMush"), false;
    return true;
}

void replace_same_control(ControlKind kind, int identity) {
    gDialogWork.replaceNext = false;
    std::vector<DialogControl>& controls = gDialogWork.controls;
    const auto same = std::ranges::find_if(
        controls, [&](const DialogControl& control) { return control.kind == kind && control.identity == identity; });
    if (same == controls.end())
        return;
    DestroyWindow(same->window);
    if (same->icon)
        DestroyIcon(same->icon);
    controls.erase(same);
}

struct Statement {
    ControlKind kind;
    std::wstring text; // for lists the source, for icons the file
    int id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::wstring options; // lists
    std::wstring macro;   // as written
};

Statement read_statement(ControlKind kind, const CommandArgs& args) {
    const std::wstring_view text = after_command_word(args.text);
    const std::wstring_view written = after_command_word(args.written.view());
    Statement statement{.kind = kind};
    if (is_label(kind)) {
        const auto fields = split_fields(text, 5);
        statement.text = field(fields, 0);
        statement.x = number_field(fields, 1);
        statement.y = number_field(fields, 2);
        statement.w = number_field(fields, 3);
        statement.h = number_field(fields, 4);
        return statement;
    }
    auto fields = split_fields(text, 7);
    const bool shortForm =
        kind == ControlKind::Icon ||
        (is_check(kind) && (fields.size() < 6 || !is_number(fields[4]) || !is_number(split_fields(fields[5], 2)[0])));
    const int fieldCount = shortForm ? 5 : 7;
    fields = split_fields(text, fieldCount);
    statement.text = field(fields, 0);
    statement.id = number_field(fields, 1);
    statement.x = number_field(fields, 2);
    statement.y = number_field(fields, 3);
    if (!shortForm) {
        statement.w = number_field(fields, 4);
        statement.h = number_field(fields, 5);
    }
    const bool takesMacro = kind != ControlKind::Icon && !is_list(kind) && (shortForm || !is_check(kind));
    if (is_list(kind))
        statement.options = field(fields, 6);
    else if (takesMacro) {
        const auto writtenFields = split_fields(written, fieldCount);
        if (std::ssize(writtenFields) == fieldCount)
            statement.macro = trim_blanks(writtenFields.back());
    }
    return statement;
}

DWORD edit_style(std::wstring& text, bool& returnIsNewLine) {
    returnIsNewLine = text.ends_with(L'*');
    if (!returnIsNewLine)
        return 0;
    text.pop_back();
    return ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
}

void set_edit_text(const DialogControl& control, std::wstring text) {
    const bool selectAll = text.ends_with(L'|');
    if (selectAll)
        text.pop_back();
    if (!equals_ignoring_case(text, L"NULL"))
        SetWindowTextW(control.window, text.c_str());
    if (control.kind == ControlKind::EditPassword)
        SendMessageW(control.window, EM_SETPASSWORDCHAR, kPasswordChar, 0);
    if (selectAll)
        SendMessageW(control.window, EM_SETSEL, 0, -1);
}

void add_control(Statement statement) {
    const ControlKind kind = statement.kind;
    std::wstring text = is_list(kind) || kind == ControlKind::Icon ? statement.text : control_text(statement.text);
    if (kind == ControlKind::GroupBox && equals_ignoring_case(text, L"NULL"))
        text.clear();
    bool checked = false;
    if (!check_id(kind, statement.id, checked))
        return;
    if (is_check(kind))
        gDialogWork.lastCheckKind = kind;
    DialogControl control{.kind = kind, .accessKey = access_key_of(text)};
    control.identity = is_label(kind) ? (statement.x << 16) | (statement.y & 0xFFFF) : statement.id;
    DWORD style = row_of(kind).style;
    bool selectAll = false;
    if (is_edit(kind))
        style |= edit_style(text, control.returnIsNewLine);
    if (is_list(kind)) {
        style |= list_style(kind, text, statement.options, control.multiSelect);
        selectAll = control.multiSelect && contains(to_upper(statement.options), L"M*");
    }
    if (kind == ControlKind::Icon) {
        control.icon = ExtractIconW(gInstance, find_data_file(text, AsGiven::Accept).c_str(), 0);
        if (!control.icon || control.icon == reinterpret_cast<HICON>(1))
            return;
    }
    if (gDialogWork.replaceNext)
        replace_same_control(kind, control.identity);
    const Placement place = place_control(kind, text, statement.x, statement.y, statement.w, statement.h);
    const bool textless = is_list(kind) || is_edit(kind) || kind == ControlKind::Icon;
    const int controlId = is_label(kind) ? -1 : statement.id;
    control.window =
        CreateWindowExW(0, row_of(kind).windowClass, textless ? L"" : text.c_str(), WS_CHILD | WS_VISIBLE | style,
                        place.x, place.y, place.width, place.height, gMacroDialogWindow,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), gInstance, nullptr);
    if (!control.window)
        return;
    control.font = gDialogFont.font; // kept while the control is, whatever the next dialogbox or dlg.setfont makes
    SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(control.font ? control.font->get() : nullptr),
                 FALSE);
    if (kind == ControlKind::GroupBox)
        gDialogWork.currentGroup = std::max(statement.id - 1, 0);
    control.group = gDialogWork.currentGroup;
    control.macro = statement.macro;
    if (checked) {
        SendMessageW(control.window, BM_SETCHECK, BST_CHECKED, 0);
        if (kind == ControlKind::CheckBox)
            gDialogWork.checks[statement.id] = 1;
        else if (control.group <= kMaxRadioGroups)
            gDialogWork.radios[control.group] = statement.id;
    }
    if (is_list(kind)) {
        if (!fill_list(control, text)) {
            DestroyWindow(control.window);
            return refuse(L"Dialog/ListBoxFileNotFound");
        }
        select_first_items(control, selectAll, place.width, equals_ignoring_case(text, L"PRINTER"));
    }
    if (is_edit(kind))
        set_edit_text(control, text);
    control.keyHandling = (row_of(kind).style & WS_TABSTOP) != 0;
    if (control.keyHandling)
        SetWindowSubclass(control.window, macro_control_subclass_proc, 1, 0);
    // A combo box's keys go to the edit field inside it.
    if (const HWND field = kind == ControlKind::ComboBox ? GetWindow(control.window, GW_CHILD) : nullptr)
        SetWindowSubclass(field, macro_control_subclass_proc, 1, 0);
    gDialogWork.controls.push_back(std::move(control));
}

template <ControlKind Kind>
void cmd_control(const CommandArgs& args) {
    if (described())
        add_control(read_statement(Kind, args));
}

// Places it from the main window's left top; -1 centres it there, -2 puts it at the cursor.
POINT dialog_origin(int x, int y, SIZE size) {
    RECT frame{};
    GetWindowRect(gMainWindow, &frame);
    const int rowPitch = gCellHeight + gLineGap;
    POINT caret{};
    if (gCurrentDocument)
        caret = {(gCurrentDocument->column - gCurrentDocument->firstShownColumn) * gCellWidth / 2,
                 (gCurrentDocument->row + 2) * rowPitch};
    ClientToScreen(gEditWindow, &caret);
    POINT origin{frame.left + units_to_x(x), frame.top + units_to_y(y)};
    if (x == -1)
        origin.x = (frame.left + frame.right - size.cx) / 2;
    else if (x == -2)
        origin.x = caret.x;
    if (y == -1)
        origin.y = (frame.top + frame.bottom - size.cy) / 2;
    else if (y == -2)
        origin.y = caret.y;
    origin.x = std::max<LONG>(origin.x, 0);
    origin.y = std::max<LONG>(origin.y, 0);
    const int screenBottom = GetSystemMetrics(SM_CYSCREEN);
    if (origin.y + size.cy > screenBottom)
        origin.y = std::max<LONG>(screenBottom - size.cy, 0);
    return origin;
}

MacroDialog& dialog_titled(std::wstring_view title) {
    static int sequence = 0;
    const auto found = std::ranges::find(gMacroDialogs, title, &MacroDialog::title);
    if (found != gMacroDialogs.end())
        return *found;
    return gMacroDialogs.emplace_back(MacroDialog{.title = std::wstring(title), .sequence = ++sequence});
}

void show_again(MacroDialog& dialog) {
    gDialogWork.building = false;
    gDialogWork.dialog = &dialog;
    gDialogWork.controls = dialog.controls;
    gDialogWork.checks = dialog.checks;
    gDialogWork.radios = dialog.radios;
    gMacroDialogWindow = dialog.window;
}

void cmd_dialogbox(const CommandArgs& args) {
    const auto fields = split_fields(after_command_word(args.text), 6);
    reset_dialog_font();
    make_dialog_font();
    refresh_screen();
    if (gMacroDialogWindow) {
        if (gSoundOn && !gBatchMode)
            gPlaySoundCall(find_data_file(L"ca.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
        gDialogWork.ignoring = true;
        return;
    }
    gDialogWork.ignoring = false;
    gDialogWork.replaceNext = false;
    gDialogWork.defaultFocusId = 0;
    gDialogWork.building = true;
    MacroDialog& dialog = dialog_titled(control_text(field(fields, 0)));
    if (dialog.window)
        return show_again(dialog);
    const SIZE size{scale_for_dpi(kFrameWidthPixels) + units_to_x(number_field(fields, 3)),
                    scale_for_dpi(kFrameHeightPixels) + units_to_y(number_field(fields, 4))};
    const POINT origin = dialog_origin(number_field(fields, 1), number_field(fields, 2), size);
    dialog.window = CreateDialogParamW(gInstance, L"QX_DIALOG", gMainWindow, macro_dialog_proc, 0);
    if (!dialog.window) {
        gDialogWork.building = false;
        return refuse(L"Dialog/InitError");
    }
    SetWindowTextW(dialog.window, dialog.title.c_str());
    MoveWindow(dialog.window, origin.x, origin.y, size.cx, size.cy, FALSE);
    dialog.timeoutMs = std::max(number_field(fields, 5), 0);
    dialog.controls.clear();
    gDialogWork = DialogWork{.dialog = &dialog, .building = true};
    gMacroDialogWindow = dialog.window;
}

std::optional<int> expression_id(const CommandArgs& args) {
    const std::wstring_view text = trim_blanks(args.rest());
    return text.empty() ? std::optional(0) : eval_number(text);
}

template <bool Check>
void cmd_setcheck(const CommandArgs& args) {
    const std::optional<int> id = expression_id(args);
    if (!id || !gMacroDialogWindow || !gDialogWork.building)
        return;
    const WPARAM state = Check ? BST_CHECKED : BST_UNCHECKED;
    for (const DialogControl& control : gDialogWork.controls) {
        if (is_button_kind(control.kind) && control.kind != ControlKind::Icon && control.identity == *id)
            gDialogWork.defaultFocusId = *id;
        if (gDialogWork.lastCheckKind == ControlKind::RadioButton && control.kind == ControlKind::RadioButton &&
            control.group == gDialogWork.currentGroup) {
            const bool chosen = control.identity == *id;
            if (chosen || Check)
                SendMessageW(control.window, BM_SETCHECK, chosen ? state : BST_UNCHECKED, 0);
            if (chosen && control.group <= kMaxRadioGroups)
                gDialogWork.radios[control.group] = *id;
        }
        if (gDialogWork.lastCheckKind == ControlKind::CheckBox && control.kind == ControlKind::CheckBox &&
            control.identity == *id) {
            SendMessageW(control.window, BM_SETCHECK, state, 0);
            gDialogWork.checks[std::clamp(*id, 0, kMaxCheckBoxes)] = Check;
        }
    }
}

// The first item whose text is the value exactly, case included; -1 when none is.
int index_of_item(const DialogControl& control, std::wstring_view value) {
    const bool isList = control.kind == ControlKind::ListBox;
    const auto count = static_cast<int>(SendMessageW(control.window, isList ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        if (list_item_text(control, item) == value)
            return item;
    return -1;
}

void cmd_setcursel(const CommandArgs& args) {
    if (!gMacroDialogWindow || !gDialogWork.building)
        return;
    const auto fields = split_fields(after_command_word(args.text), 3);
    const int id = number_field(fields, 0);
    const wchar_t mode = to_upper(unit_at(field(fields, 1), 0));
    const std::wstring value = field(fields, 2);
    for (const DialogControl& control : gDialogWork.controls) {
        if (!is_list(control.kind) || control.identity != id)
            continue;
        const bool isList = control.kind == ControlKind::ListBox;
        int item = id - 1;
        if (mode == L'D')
            item = to_int(value) - 1;
        else if (mode == L'S')
            item = index_of_item(control, value);
        if (isList && control.multiSelect) {
            if (item >= 0) // -1 would select every item
                SendMessageW(control.window, LB_SETSEL, TRUE, item);
        } else {
            SendMessageW(control.window, isList ? LB_SETCURSEL : CB_SETCURSEL, item, 0);
        }
    }
}

void cmd_setfont(const CommandArgs& args) {
    if (!gMacroDialogWindow || !gDialogWork.building)
        return;
    const auto fields = split_fields(after_command_word(args.text), 6);
    reset_dialog_font();
    LOGFONTW& font = gDialogFont.description;
    const std::wstring face = std::wstring(truncated(control_text(field(fields, 0)), LF_FACESIZE - 1));
    std::ranges::fill(font.lfFaceName, L'\0');
    std::ranges::copy(face, font.lfFaceName);
    if (const int width = number_field(fields, 1))
        font.lfWidth = scale_for_dpi(width / 2);
    if (const int height = number_field(fields, 2))
        font.lfHeight = scale_for_dpi(height);
    font.lfItalic = number_field(fields, 3) != 0;
    font.lfUnderline = number_field(fields, 4) != 0;
    font.lfWeight = number_field(fields, 5) != 0 ? FW_BOLD : FW_NORMAL;
    make_dialog_font();
    gDialogFont.madeBySetfont = true;
}

void cmd_resetnext() {
    gDialogWork.replaceNext = true;
}

constexpr CommandEntry kDialogStatements[] = {
    {L"dialogbox", cmd_dialogbox},
    {L"pushbutton", cmd_control<ControlKind::PushButton>},
    {L"defpushbutton", cmd_control<ControlKind::DefPushButton>},
    {L"checkbox", cmd_control<ControlKind::CheckBox>},
    {L"groupbox", cmd_control<ControlKind::GroupBox>},
    {L"radiobutton", cmd_control<ControlKind::RadioButton>},
    {L"combobox", cmd_control<ControlKind::ComboBox>},
    {L"listbox", cmd_control<ControlKind::ListBox>},
    {L"edittext", cmd_control<ControlKind::EditText>},
    {L"editpassword", cmd_control<ControlKind::EditPassword>},
    {L"icon", cmd_control<ControlKind::Icon>},
    {L"ltext", cmd_control<ControlKind::LeftText>},
    {L"rtext", cmd_control<ControlKind::RightText>},
    {L"ctext", cmd_control<ControlKind::CenterText>},
    {L"dlg.resetnext", cmd_resetnext},
    {L"resetnextitem", cmd_resetnext},
    {L"dlg.setcheck", cmd_setcheck<true>},
    {L"setcheck", cmd_setcheck<true>},
    {L"dlg.setuncheck", cmd_setcheck<false>},
    {L"setuncheck", cmd_setcheck<false>},
    {L"dlg.setcursel", cmd_setcursel},
    {L"setcursel", cmd_setcursel},
    {L"dlg.setfont", cmd_setfont},
    {L"dialogfont", cmd_setfont},
};
const Registration kCommandsRegistered(kDialogStatements);

} // namespace

DialogWork gDialogWork;
DialogFont gDialogFont;

std::wstring control_text(std::wstring text) {
    for (wchar_t& unit : text)
        unit = unit == L'\x01' ? L',' : unit == L'\x02' ? L'"' : unit == L'\x03' ? L'\'' : unit;
    if (text.starts_with(L'"'))
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : L"";
    return text == L"NULL" ? L"" : text;
}

void reset_dialog_font() {
    const std::wstring face(gDialogFont.description.lfFaceName);
    gDialogFont.description =
        LOGFONTW{.lfHeight = scale_for_dpi(kFontHeightPixels), .lfWeight = FW_NORMAL, .lfCharSet = CHINESEBIG5_CHARSET};
    std::ranges::copy(truncated(face.empty() ? kDefaultFace : face, LF_FACESIZE - 1),
                      gDialogFont.description.lfFaceName);
    gDialogFont.madeBySetfont = false;
}

void make_dialog_font() {
    gDialogFont.font = std::make_shared<GdiObject<HFONT>>(CreateFontIndirectW(&gDialogFont.description));
    if (gDialogFont.averageWidth > 0)
        return;
    const WindowDc dc(gMainWindow);
    const HGDIOBJ old = SelectObject(dc.get(), gDialogFont.font->get());
    constexpr std::wstring_view kAlphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), kAlphabet.data(), length_of(kAlphabet), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    SelectObject(dc.get(), old);
    gDialogFont.averageWidth = std::max<int>(size.cx / length_of(kAlphabet), 1);
    gDialogFont.height = std::max<int>(metrics.tmHeight, 1);
}

int units_to_x(int units) {
    return units * gDialogFont.averageWidth / 4;
}

int units_to_y(int units) {
    return units * gDialogFont.height / 8;
}
