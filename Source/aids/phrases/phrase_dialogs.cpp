#include "aids/phrases/phrase_dialogs.h"

#include "StdLib/dialog_items.h"
#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "aids/phrases/phrase_ids.h"
#include "aids/phrases/phrase_lookup.h"
#include "aids/phrases/phrase_settings.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/caret.h"
#include "edit/marks/mark.h"
#include "edit/reflow/margins.h"
#include "macro/interpreter/run.h"
#include "macro/ui/file_dialogs.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/variables/results.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"

#include <windows.h>

#include <array>

std::wstring gPhraseKey;

namespace {

// Posted by a dialog to itself once it is up, so that tests can act in it as the user would.
constexpr UINT kDialogShown = WM_APP + 40;
constexpr int kMostListedHits = 36;
constexpr int kMostChosenItems = 256;
constexpr int kMaxKeyUnits = kLongestPhraseKey;
constexpr int kMaxDelimiterRead = 80;

// The point where the key dialog opened, and so where the choice list opens; the list corrects it near the edges.
POINT gCaretPoint{};

void announce(HWND dialog) {
    PostMessageW(dialog, kDialogShown, 0, 0);
}

void act_if_watched(HWND dialog) {
    if (gMacroDialogShown)
        gMacroDialogShown(dialog);
}

// The key dialog

bool gKeyDialogReady = false;

void open_key_dialog(HWND dialog) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    gCaretPoint = caret_screen_point();
    MoveWindow(dialog, gCaretPoint.x, gCaretPoint.y, frame.right - frame.left + 1, frame.bottom - frame.top + 1, FALSE);
    const HWND key = GetDlgItem(dialog, IDC_PHRASE_KEY);
    SendMessageW(key, EM_LIMITTEXT, kMaxKeyUnits, 0);
    if (const std::optional<std::wstring> marked = get_marked_text(); marked && !marked->empty()) {
        SetWindowTextW(key, std::wstring(truncated(*marked, kMaxKeyUnits)).c_str());
        SendMessageW(key, EM_SETSEL, 0, -1);
    }
    SetFocus(key);
}

void end_on_blank(HWND dialog) {
    const std::wstring text = control_text(dialog, IDC_PHRASE_KEY, kMaxKeyUnits);
    const std::size_t blank = text.find(L' ');
    if (blank == text.npos)
        return;
    gPhraseKey = text.substr(0, blank);
    EndDialog(dialog, static_cast<INT_PTR>(KeyDialogEnd::Key));
}

INT_PTR CALLBACK phrase_key_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        gKeyDialogReady = false;
        open_key_dialog(dialog);
        gKeyDialogReady = true;
        announce(dialog);
        return FALSE;
    case kDialogShown: act_if_watched(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            gPhraseKey = control_text(dialog, IDC_PHRASE_KEY, kMaxKeyUnits);
            EndDialog(dialog, static_cast<INT_PTR>(gPhraseKey.empty() ? KeyDialogEnd::Settings : KeyDialogEnd::Key));
            return TRUE;
        case IDCANCEL: EndDialog(dialog, static_cast<INT_PTR>(KeyDialogEnd::Cancelled)); return TRUE;
        case IDC_PHRASE_SETTINGS: EndDialog(dialog, static_cast<INT_PTR>(KeyDialogEnd::Settings)); return TRUE;
        case IDC_PHRASE_KEY:
            if (HIWORD(wParam) == EN_CHANGE && gKeyDialogReady && gPhraseSettings.blankEndsKey)
                end_on_blank(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The choice list

struct ChoiceList {
    std::vector<std::wstring> texts; // of the alternatives, without their labels
    std::vector<std::wstring> chosen;
    WNDPROC listProc = nullptr;
};

ChoiceList gChoice;

std::wstring label_of(int line) {
    const wchar_t label =
        line < 10 ? static_cast<wchar_t>(L'0' + (line + 1) % 10) : static_cast<wchar_t>(L'A' + line - 10);
    return concat(std::wstring_view(&label, 1), L"> ");
}

std::optional<int> line_of_key(wchar_t unit) {
    if (is_digit(unit))
        return unit == L'0' ? 9 : unit - L'1';
    const wchar_t letter = to_upper(unit);
    if (letter >= L'A' && letter <= L'Z')
        return 10 + letter - L'A';
    return std::nullopt;
}

void choose_one(HWND dialog, int line) {
    gChoice.chosen = {gChoice.texts[line]};
    EndDialog(dialog, IDOK);
}

LRESULT CALLBACK phrase_list_key_proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit == L' ') {
            SendMessageW(list, LB_SETCARETINDEX, 0, FALSE);
        } else if (const std::optional<int> line = line_of_key(unit)) {
            if (*line < std::ssize(gChoice.texts))
                choose_one(GetParent(list), *line);
            return 0;
        }
    }
    return CallWindowProcW(gChoice.listProc, list, message, wParam, lParam);
}

void place_choice_list(HWND dialog, const std::vector<std::wstring>& lines) {
    const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int width = widest_choice_line(dialog, lines).cx;
    int scrollBar = 0;
    if (width > screenWidth - 100) {
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
        width = screenWidth - 100;
        scrollBar = GetSystemMetrics(SM_CYHSCROLL);
    }
    const auto itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int height = std::min(std::ssize(lines) * (itemHeight + 1) + 22 + scrollBar, screenHeight - 40LL);
    POINT at{0, 0};
    if (!gPhraseSettings.listAtCorner) {
        if (gCaretPoint.y + height + 40 > screenHeight)
            gCaretPoint.y = screenHeight - height - 40;
        if (gCaretPoint.x + width + 50 + 50 > screenWidth)
            gCaretPoint.x = screenWidth - width - 100;
        at = gCaretPoint;
    }
    MoveWindow(dialog, at.x, at.y, width + 50, height + 40, FALSE);
    MoveWindow(list, 10, 6, width + 40, height - 15, FALSE);
}

void open_choice_list(HWND dialog) {
    gChoice.texts.clear();
    gChoice.chosen.clear();
    std::vector<std::wstring> lines;
    for (const int start : gPhraseHits.starts) {
        if (std::ssize(lines) >= kMostListedHits)
            break;
        gChoice.texts.push_back(phrase_hit_text(start));
        lines.push_back(label_of(static_cast<int>(lines.size())) + gChoice.texts.back());
    }
    const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
    for (const std::wstring& line : lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    place_choice_list(dialog, lines);
    gChoice.listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(phrase_list_key_proc)));
    SetFocus(list);
}

void take_choice(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
    const auto selected = static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0));
    if (selected < 2) {
        const auto line = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
        if (line >= 0 && line < std::ssize(gChoice.texts))
            return choose_one(dialog, line);
        return static_cast<void>(EndDialog(dialog, IDCANCEL));
    }
    std::array<int, kMostChosenItems> lines{};
    const auto count =
        static_cast<int>(SendMessageW(list, LB_GETSELITEMS, lines.size(), reinterpret_cast<LPARAM>(lines.data())));
    for (int n = 0; n < count; ++n)
        if (lines[n] >= 0 && lines[n] < std::ssize(gChoice.texts))
            gChoice.chosen.push_back(gChoice.texts[lines[n]]);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK phrase_select_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        open_choice_list(dialog);
        announce(dialog);
        return FALSE;
    case kDialogShown: act_if_watched(dialog); return TRUE;
    case WM_SIZE: {
        const int scrollBar = GetSystemMetrics(SM_CYHSCROLL);
        MoveWindow(GetDlgItem(dialog, IDC_PHRASE_LIST), 9, 9, LOWORD(lParam) - 18,
                   std::max(0, HIWORD(lParam) - 18 - scrollBar), TRUE);
        return TRUE;
    }
    case WM_DRAWITEM: draw_choice_line(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case LB_SELECTSTRING:
        gChoice.chosen = {reinterpret_cast<const wchar_t*>(lParam)};
        EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: take_choice(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_PHRASE_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                take_choice(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The settings dialog

struct RadioGroup {
    std::wstring_view key;
    int PhraseSettings::*value;
    int first;
    int last;
};

struct SwitchBox {
    std::wstring_view key;
    bool PhraseSettings::*value;
    int control;
};

constexpr RadioGroup kRadioGroups[] = {
    {L"NUM", &PhraseSettings::numberStyle, IDC_PHRASE_NUM_WORDS, IDC_PHRASE_NUM_NONE},
    {L"DATE", &PhraseSettings::dateStyle, IDC_PHRASE_DATE_DIGITS, IDC_PHRASE_DATE_WORDS},
    {L"TIME", &PhraseSettings::timeStyle, IDC_PHRASE_TIME_DIGITS, IDC_PHRASE_TIME_WORDS},
};

constexpr SwitchBox kSwitchBoxes[] = {
    {L"CASE", &PhraseSettings::caseSensitive, IDC_PHRASE_CASE},
    {L"END", &PhraseSettings::blankEndsKey, IDC_PHRASE_END},
    {L"MULTI", &PhraseSettings::continuous, IDC_PHRASE_MULTI},
    {L"NOAUTOLANGUAGE", &PhraseSettings::keepInputMethod, IDC_PHRASE_NO_AUTO_LANGUAGE},
    {L"NOAUTOPOSITION", &PhraseSettings::listAtCorner, IDC_PHRASE_NO_AUTO_POSITION},
};

void open_settings(HWND dialog) {
    const PhraseSettings& settings = gPhraseSettings;
    for (const RadioGroup& group : kRadioGroups) {
        const int control = group.first + settings.*group.value - 1;
        if (control >= group.first && control <= group.last)
            CheckRadioButton(dialog, group.first, group.last, control);
    }
    for (const SwitchBox& box : kSwitchBoxes)
        tick(dialog, box.control, settings.*box.value);
    SetDlgItemTextW(dialog, IDC_PHRASE_DELIMITER, settings.delimiter.c_str());
    SendDlgItemMessageW(dialog, IDC_PHRASE_DELIMITER, EM_LIMITTEXT, kMaxPhraseDelimiterUnits, 0);
    SetFocus(GetDlgItem(dialog, IDOK));
}

void keep_settings(HWND dialog) {
    PhraseSettings& settings = gPhraseSettings;
    for (const RadioGroup& group : kRadioGroups)
        for (int control = group.first; control <= group.last; ++control)
            if (ticked(dialog, control)) {
                settings.*group.value = control - group.first + 1;
                write_phrase_setting(group.key, std::to_wstring(settings.*group.value));
            }
    for (const SwitchBox& box : kSwitchBoxes) {
        settings.*box.value = ticked(dialog, box.control);
        write_phrase_setting(box.key, settings.*box.value ? L"1" : L"0");
    }
    settings.delimiter =
        truncated(control_text(dialog, IDC_PHRASE_DELIMITER, kMaxDelimiterRead), kMaxPhraseDelimiterUnits);
    write_phrase_setting(L"DELIM", settings.delimiter);
}

enum class SettingsEnd { Kept, Cancelled, Edit, Import };

INT_PTR CALLBACK phrase_setup_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        open_settings(dialog);
        announce(dialog);
        return FALSE;
    case kDialogShown: act_if_watched(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            keep_settings(dialog);
            EndDialog(dialog, static_cast<INT_PTR>(SettingsEnd::Kept));
            return TRUE;
        case IDCANCEL: EndDialog(dialog, static_cast<INT_PTR>(SettingsEnd::Cancelled)); return TRUE;
        case IDC_PHRASE_EDIT: EndDialog(dialog, static_cast<INT_PTR>(SettingsEnd::Edit)); return TRUE;
        case IDC_PHRASE_IMPORT: EndDialog(dialog, static_cast<INT_PTR>(SettingsEnd::Import)); return TRUE;
        }
        break;
    }
    return FALSE;
}

bool can_show_dialogs() {
    return !gBatchMode && gMainWindow;
}

} // namespace

SIZE widest_choice_line(HWND dialog, const std::vector<std::wstring>& lines) {
    const HDC dc = GetDC(dialog);
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    SIZE widest{};
    for (const std::wstring& line : lines) {
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), length_of(line), &size);
        widest.cx = std::max(widest.cx, size.cx);
        widest.cy = std::max(widest.cy, size.cy);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(dialog, dc);
    return widest;
}

void draw_choice_line(const DRAWITEMSTRUCT& item) {
    const auto length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    if (item.itemID == static_cast<UINT>(-1) || length == LB_ERR)
        return;
    std::wstring line(static_cast<std::size_t>(length) + 1, L'\0');
    line.resize(static_cast<std::size_t>(std::max<LRESULT>(
        0, SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(line.data())))));
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const COLORREF back = focused ? RGB(250, 250, 0) : selected ? RGB(0, 210, 210) : GetSysColor(COLOR_WINDOW);
    SetBkColor(item.hDC, back);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(item.hDC, item.rcItem.left + 2, item.rcItem.top, ETO_CLIPPED | ETO_OPAQUE, &item.rcItem, line.c_str(),
                static_cast<UINT>(line.size()), nullptr);
}

KeyDialogEnd ask_phrase_key() {
    gPhraseKey.clear();
    if (!can_show_dialogs())
        return KeyDialogEnd::Cancelled;
    const INT_PTR end = DialogBoxParamW(gInstance, L"QX_PHRASE", gMainWindow, phrase_key_dialog_proc, 0);
    return end == static_cast<INT_PTR>(KeyDialogEnd::Key) || end == static_cast<INT_PTR>(KeyDialogEnd::Settings)
               ? static_cast<KeyDialogEnd>(end)
               : KeyDialogEnd::Cancelled;
}

std::optional<std::vector<std::wstring>> choose_phrases() {
    if (!can_show_dialogs() || gPhraseHits.starts.empty())
        return std::nullopt;
    if (DialogBoxParamW(gInstance, L"QX_PHRASE_SELECT", gMainWindow, phrase_select_dialog_proc, 0) != IDOK)
        return std::nullopt;
    if (gChoice.chosen.size() > kMostChosenItems)
        gChoice.chosen.resize(kMostChosenItems);
    // The choice is left to macros too: one item in %String, and each in ^Strings with %Count.
    if (gChoice.chosen.size() == 1)
        set_string_result(gChoice.chosen.front());
    set_chosen_strings(gChoice.chosen);
    return std::move(gChoice.chosen);
}

void show_phrase_settings() {
    if (!can_show_dialogs())
        return;
    const auto end = static_cast<SettingsEnd>(
        DialogBoxParamW(gInstance, L"QX_PHRASE_SETUP", gMainWindow, phrase_setup_dialog_proc, 0));
    if (end == SettingsEnd::Edit)
        edit_phrase_file();
    else if (end == SettingsEnd::Import)
        run_macro(L"[ETBOX2QX]");
}

void edit_phrase_file() {
    load_phrase_settings();
    const bool shipped = contains(to_upper(gPhraseFile), L"\\PHRASE.DAT");
    Document* const document = open_document(shipped ? gUserPhraseFile : find_data_file(gPhraseFile));
    if (!document)
        return;
    // The hint ends in a sample line of the format: a key and the phrases that the second text gives.
    show_hint(formatted(L"%s (test) <%s>", get_message_text(L"Phrase/EditMsg1"), get_message_text(L"Phrase/EditMsg2")));
    gMarginsOn = false;
    document->marginsOn = false;
}
