#include "screen/cells/print_fonts.h"

#include "StdLib/dialog_items.h"
#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini_file.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/services.h"
#include "macro/ui/message_windows.h"
#include "screen/app/main_window.h"
#include "screen/cells/font_list.h"
#include "screen/cells/print_font_ids.h"
#include "screen/paint/refresh.h"

#include <windows.h>

namespace {

constexpr std::wstring_view kFontSection = L"FONT";
constexpr std::wstring_view kEnglishKey = L"EG";
constexpr int kMaxFaceUnits = 31;

std::wstring corvel_ini() {
    return user_path(L"corvel.ini");
}

std::wstring letter_key(int letter) {
    return std::wstring(1, static_cast<wchar_t>(L'A' + letter));
}

std::wstring vertical_key(int letter) {
    return std::wstring(2, static_cast<wchar_t>(L'a' + letter));
}

// The face of a description is the text after its last ",", without the "@" of a vertical variant.
std::wstring face_of_description(std::wstring_view description) {
    std::wstring_view face = description.substr(description.rfind(L',') + 1);
    if (face.starts_with(L'@'))
        face.remove_prefix(1);
    return std::wstring(face);
}

void write_face(IniFile& file, int letter, std::wstring_view face) {
    if (const std::optional<std::wstring> description = font_description(face, false)) {
        file.set(kFontSection, letter_key(letter), *description);
        file.set(kFontSection, vertical_key(letter), *font_description(face, true));
    }
}

void write_english(IniFile& file, std::wstring_view face) {
    if (const std::optional<std::wstring> description = font_description(face, false))
        file.set(kFontSection, kEnglishKey, *description);
}

// The dialog's state while it is open.
PrintFontChoice gDialogChoice;
std::vector<std::wstring> gDialogChinese;

void show_choice(HWND dialog, const PrintFontChoice& choice) {
    for (int letter = 0; letter < kPrintFontLetters; ++letter)
        SetDlgItemTextW(dialog, IDC_FONTMAP_FIRST_COMBO + letter, choice.letters[letter].c_str());
    SetDlgItemTextW(dialog, IDC_FONTMAP_ENGLISH, choice.english.c_str());
}

std::wstring combo_text(HWND dialog, int control) {
    return std::wstring(trim_blanks(control_text(dialog, control, kMaxFaceUnits)));
}

void fill_font_dialog(HWND dialog) {
    const FontNames names = enum_fonts();
    gDialogChinese = names.chinese;
    for (int letter = 0; letter < kPrintFontLetters; ++letter)
        add_font_names_to_control(GetDlgItem(dialog, IDC_FONTMAP_FIRST_COMBO + letter), FontNameKind::OnlyChinese,
                                  CB_ADDSTRING);
    const HWND english = GetDlgItem(dialog, IDC_FONTMAP_ENGLISH);
    add_font_names_to_control(english, FontNameKind::ChineseFirst, CB_ADDSTRING);
    SendMessageW(english, CB_SETDROPPEDWIDTH, 170, 0);
    gDialogChoice = read_print_fonts();
    show_choice(dialog, gDialogChoice);
}

INT_PTR CALLBACK font_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        fill_font_dialog(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_FONTMAP_RESET:
        for (int letter = 0; letter < kPrintFontLetters; ++letter)
            if (const std::wstring face = auto_print_font(letter, gDialogChinese); !face.empty())
                SetDlgItemTextW(dialog, IDC_FONTMAP_FIRST_COMBO + letter, face.c_str());
        return TRUE;
    case IDOK: {
        PrintFontChoice choice;
        for (int letter = 0; letter < kPrintFontLetters; ++letter)
            choice.letters[letter] = combo_text(dialog, IDC_FONTMAP_FIRST_COMBO + letter);
        choice.english = combo_text(dialog, IDC_FONTMAP_ENGLISH);
        if (!store_print_fonts(choice))
            show_message_box(L"File/SaveError");
        run_macro_quiet(L"[update_pntcode]");
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

void cmd_fontdlg() {
    show_print_font_dialog();
}

void cmd_genfontlist(const CommandArgs& args) {
    const std::wstring name = get_command_argument(args, 1).value_or(L".work");
    Document* document = reload_document(name);
    if (!document)
        return;
    const FontNames names = enum_fonts();
    if (names.chinese.empty() && names.others.empty())
        return;
    const auto append_group = [&](std::wstring_view headingKey, const std::vector<std::wstring>& faces) {
        append_line(*document, formatted(L"*** %s (%d) ***", get_message_text(headingKey), faces.size()));
        append_line(*document, L"");
        for (const std::wstring& face : faces)
            append_line(*document, face);
    };
    append_group(L"Char/NonChiFont", names.others);
    append_line(*document, L"");
    append_group(L"Char/ChiFont", names.chinese);
    if (document->totalLines > 1 && line_text(*document, 0).empty())
        delete_lines(*document, 0, 1); // the empty line that a new document begins with
    cursor_to_top();
}

constexpr CommandEntry kFontCommands[] = {{L"fontdlg", cmd_fontdlg}, {L"genfontlist", cmd_genfontlist}};
const Registration kCommandsRegistered(kFontCommands);

} // namespace

std::wstring_view print_font_pattern(int letter) {
    constexpr std::wstring_view kPatterns = L" 黑  藝仿古海  楷隸明新   圓行亭  魏   ";
    static_assert(kPatterns.size() == kPrintFontLetters);
    const std::wstring_view pattern = kPatterns.substr(letter, 1);
    return pattern == L" " ? std::wstring_view() : pattern;
}

std::wstring auto_print_font(int letter, const std::vector<std::wstring>& chineseFaces) {
    const std::wstring_view pattern = print_font_pattern(letter);
    if (pattern.empty())
        return {};
    // A mainland system spells three of the patterns in Simplified characters, as in 隶书 and 幼圆.
    constexpr std::wstring_view kTraditional = L"藝隸圓", kSimplified = L"艺隶圆";
    const std::size_t respelt = kTraditional.find(pattern);
    const std::wstring_view simplified = respelt == std::wstring_view::npos ? pattern : kSimplified.substr(respelt, 1);
    for (const std::wstring& face : chineseFaces)
        if ((contains(face, pattern) || contains(face, simplified)) && !contains(face, L"-ExtB"))
            return face;
    return {};
}

void generate_print_font_ini() {
    debug_trace(L"GenWinINI\n");
    const std::wstring path = corvel_ini();
    if (path_exists(path))
        return;
    IniFile file(path);
    file.set(L"Settings", L"PreviewPages", L"1");
    const FontNames names = enum_fonts();
    for (int letter = 0; letter < kPrintFontLetters; ++letter)
        if (const std::wstring face = auto_print_font(letter, names.chinese); !face.empty())
            write_face(file, letter, face);
    write_english(file, get_message_text(L"System/EnglishFont"));
    (void)file.save(); // the print program makes do without it
}

PrintFontChoice read_print_fonts() {
    const IniFile file(corvel_ini());
    PrintFontChoice choice;
    for (int letter = 0; letter < kPrintFontLetters; ++letter) {
        const std::wstring face = face_of_description(file.get(kFontSection, letter_key(letter)).value_or(L"NULL"));
        if (!face.starts_with(L"NULL"))
            choice.letters[letter] = face;
    }
    const std::optional<std::wstring_view> english = file.get(kFontSection, kEnglishKey);
    choice.english = english ? face_of_description(*english) : get_message_text(L"System/EnglishFont");
    return choice;
}

bool store_print_fonts(const PrintFontChoice& choice) {
    IniFile file(corvel_ini());
    for (int letter = 0; letter < kPrintFontLetters; ++letter)
        if (!choice.letters[letter].empty())
            write_face(file, letter, truncated(choice.letters[letter], kMaxFaceUnits));
    if (!choice.english.empty())
        write_english(file, truncated(choice.english, kMaxFaceUnits));
    return file.save();
}

void show_print_font_dialog() {
    refresh_screen();
    DialogBoxParamW(gInstance, L"QX_FONTDLG", gMainWindow, font_dialog_proc, 0);
    gDialogChinese.clear();
}
