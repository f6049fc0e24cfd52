// `worddialog`: a text, or its marked part, as a Word document. The converter in the program folder does the
// converting; this prepares its input: a Big5 copy, rebuilt into one line a paragraph if asked, with or without its
// print codes, and with page-layout codes when it has none.
#include "StdLib/dialog_items.h"
#include "StdLib/file.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/write.h"
#include "docstore/model/lines.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/reflow/paraheaders.h"
#include "edit/services.h"
#include "macro/builtins/outside_programs.h"
#include "macro/services.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/message_windows.h"
#include "output/convert/merge_paragraphs.h"
#include "output/convert/word_ids.h"
#include "output/print/text_copy.h"
#include "screen/services.h"

namespace {

constexpr std::wstring_view kConverter = L"dovemill.exe";
constexpr std::wstring_view kSection = L"QXWORD";
constexpr UINT kShownMessage = WM_APP + 41;

enum class PrintCodes { Convert, TextOnly, NotOffered };

struct WordConversion {
    bool wholeFile = true;
    bool smartParagraphs = true;
    PrintCodes codes = PrintCodes::NotOffered;
    bool wordLayout = false;
    bool openAfter = true;
    std::wstring target;
};

bool ini_flag(std::wstring_view key, std::wstring_view fallback) {
    return ini_get_string({kSection, key}, fallback) == L"1";
}

void write_flag(std::wstring_view key, bool on) {
    (void)ini_write_string({kSection, key}, on ? L"1" : L"0"); // only remembered for next time
}

bool has_print_codes(Document& document) {
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo)
        if (contains(line_text(document, lineNo), L'~'))
            return true;
    return false;
}

std::wstring default_target(const Document& document) {
    if (document.fileName.starts_with(L'.'))
        return temp_path(L"noname.doc");
    if (file_name_of(document.fileName) == document.fileName)
        return document.fileName;
    return with_extension(document.fileName, L"doc");
}

void set_layout_enabled(HWND dialog, bool on) {
    enable(dialog, IDC_WORD_WORD_LAYOUT, on);
    enable(dialog, IDC_WORD_DOS_LAYOUT, on);
}

void fill_word_dialog(HWND dialog) {
    Document& document = *gCurrentDocument;
    CheckRadioButton(dialog, IDC_WORD_WHOLE, IDC_WORD_MARK, IDC_WORD_WHOLE);
    enable(dialog, IDC_WORD_MARK, static_cast<bool>(*gCurrentMark));
    const bool codes = has_print_codes(document);
    enable(dialog, IDC_WORD_CONVERT_CODES, codes);
    enable(dialog, IDC_WORD_TEXT_ONLY, codes);
    if (codes) {
        const bool convert = ini_flag(L"TEXTATTR", L"1");
        CheckRadioButton(dialog, IDC_WORD_CONVERT_CODES, IDC_WORD_TEXT_ONLY,
                         convert ? IDC_WORD_CONVERT_CODES : IDC_WORD_TEXT_ONLY);
        set_layout_enabled(dialog, !convert);
    }
    CheckRadioButton(dialog, IDC_WORD_SMART, IDC_WORD_LINE_PER_PARAGRAPH,
                     ini_flag(L"PARALINE", L"1") ? IDC_WORD_SMART : IDC_WORD_LINE_PER_PARAGRAPH);
    CheckRadioButton(dialog, IDC_WORD_WORD_LAYOUT, IDC_WORD_DOS_LAYOUT,
                     ini_flag(L"WORDSTYLE", L"0") ? IDC_WORD_WORD_LAYOUT : IDC_WORD_DOS_LAYOUT);
    tick(dialog, IDC_WORD_OPEN_AFTER, ini_flag(L"OPEN", L"1"));
    SetDlgItemTextW(dialog, IDC_WORD_TARGET, default_target(document).c_str());
    SetFocus(GetDlgItem(dialog, IDOK));
}

std::wstring target_text(HWND dialog) {
    return std::wstring(trim_blanks(control_text(dialog, IDC_WORD_TARGET, kMaxArgumentUnits)));
}

// False keeps the dialog open.
bool accept_word_dialog(HWND dialog, WordConversion& conversion) {
    write_flag(L"OPEN", ticked(dialog, IDC_WORD_OPEN_AFTER));
    const std::wstring target = target_text(dialog);
    const std::wstring_view problem = target.empty() ? L"Word/NoFileName"
                                      : equals_ignoring_case(full_path(target), gCurrentDocument->fileName)
                                          ? L"Word/SameFile"
                                          : L"";
    if (!problem.empty()) {
        refresh_screen();
        message_box(get_message_text(problem), MB_OK | MB_ICONWARNING);
        return false;
    }
    (void)ini_write_string({kSection, L"SAVEAS"}, target);
    const bool offered = IsWindowEnabled(GetDlgItem(dialog, IDC_WORD_CONVERT_CODES));
    conversion = {.wholeFile = !ticked(dialog, IDC_WORD_MARK),
                  .smartParagraphs = ticked(dialog, IDC_WORD_SMART),
                  .codes = !offered                                 ? PrintCodes::NotOffered
                           : ticked(dialog, IDC_WORD_CONVERT_CODES) ? PrintCodes::Convert
                                                                    : PrintCodes::TextOnly,
                  .wordLayout = ticked(dialog, IDC_WORD_WORD_LAYOUT),
                  .openAfter = ticked(dialog, IDC_WORD_OPEN_AFTER),
                  .target = full_path(target)};
    if (offered)
        write_flag(L"TEXTATTR", conversion.codes == PrintCodes::Convert);
    write_flag(L"PARALINE", conversion.smartParagraphs);
    write_flag(L"WORDSTYLE", conversion.wordLayout);
    (void)ini_write_string({kSection, L"TOWORD"}, L"1");
    return true;
}

WordConversion* gDialogConversion = nullptr;

INT_PTR CALLBACK word_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        fill_word_dialog(dialog);
        PostMessageW(dialog, kShownMessage, 0, 0);
        return FALSE;
    case kShownMessage:
        if (gMacroDialogShown)
            gMacroDialogShown(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_WORD_CONVERT_CODES: set_layout_enabled(dialog, false); return TRUE;
        case IDC_WORD_TEXT_ONLY: set_layout_enabled(dialog, true); return TRUE;
        case IDC_WORD_BROWSE:
            run_macro(get_message_text(L"Word/Browse"));
            if (!gString.empty() && gString != L"NULL")
                SetDlgItemTextW(dialog, IDC_WORD_TARGET, gString.c_str());
            return TRUE;
        case IDOK:
            if (accept_word_dialog(dialog, *gDialogConversion))
                EndDialog(dialog, 0);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, -1); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

std::optional<std::pair<int, int>> header_columns(std::wstring_view line, bool previousEnds) {
    const std::optional<ParaHeader> header = find_paraheader(line, kMaxLineUnits, [=] { return previousEnds; });
    if (!header || header->textColumn <= header->headerColumn)
        return std::nullopt;
    return std::pair{header->headerColumn, header->textColumn};
}

// The converter's input, in the copy: its lines rebuilt, its codes kept or stripped, the layout codes added.
void prepare_copy(Document& copy, const WordConversion& conversion) {
    const ScopedValue noUndo(gUndoEnabled, false);
    const int unit = conversion.codes != PrintCodes::Convert && conversion.wordLayout ? 84 : 63;
    std::vector<std::wstring> lines;
    for (std::wstring_view line : line_texts(copy, 0, copy.totalLines))
        lines.emplace_back(line);
    if (conversion.smartParagraphs) {
        const ParagraphRules rules{get_message_text(L"Word/DelimChars"), get_message_text(L"Word/DelimChar"), unit,
                                   header_columns};
        std::wstring merged = merge_paragraphs(lines, rules);
        if (merged.ends_with(L'\n'))
            merged.pop_back();
        lines.clear();
        for (std::wstring_view line : split(merged, L'\n'))
            lines.emplace_back(line);
    }
    if (conversion.codes == PrintCodes::TextOnly)
        for (std::wstring& line : lines)
            line = strip_print_codes(line);
    // Margin codes are found as a plain search finds them: in either case.
    bool hasMargins = false;
    for (const std::wstring& line : lines) {
        const std::wstring upper = to_upper(line);
        for (std::wstring_view code : {L"~[MT;", L"~[MD;", L"~[ML;", L"~[MR;"})
            hasMargins = hasMargins || contains(upper, code);
    }
    std::wstring prefix;
    if (!hasMargins)
        prefix = conversion.wordLayout ? L"~{?2};~J6;~[MT;1000];~[MD;1000];~[ML;787];~[MR;787];"
                                       : L"~{?2};~J6;~[MT;0];~[MD;0];~[ML;0];~[MR;0];";
    if (conversion.wordLayout)
        prefix += L"~T30X0L16;";
    if (lines.empty())
        lines.emplace_back();
    lines.front().insert(0, prefix);
    // A document keeps at least one line, so the first is replaced rather than deleted.
    delete_lines(copy, 1, copy.totalLines - 1);
    replace_line_at(copy, 0, lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i)
        append_line(copy, lines[i]);
}

// A target whose name holds "'" cannot stand in the converter's quotes: it is written under another name first.
bool run_converter(const std::wstring& converter, const std::wstring& input, const std::wstring& target) {
    const bool direct = !contains(target, L'\'');
    const std::wstring written = direct ? target : temp_path(L"_qxword.doc");
    const std::optional<FileStatus> before = file_status(written);
    launch_process(formatted(L"\"%s\" \"%s\" /RTFL='%s'", converter, input, written), ProgramWait::Yes, SW_SHOWNORMAL);
    const std::optional<FileStatus> after = file_status(written);
    const bool newlyWritten = after && after != before;
    if (direct)
        return newlyWritten;
    const bool moved = newlyWritten && MoveFileExW(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileW(written.c_str());
    return moved;
}

void convert_with_dovemill(const WordConversion& conversion) {
    const std::optional<std::wstring> converter = find_program(kConverter, {gProgramDir});
    if (!converter) {
        show_message_box(format_message(L"Word/NoEngine", program_path(kConverter)));
        return;
    }
    open_message(get_message_text(L"Word/Converting"));
    const ScopeExit closePopup([] { close_message(); });
    Document copy;
    if (conversion.wholeFile)
        copy_document_text(*gCurrentDocument, copy);
    else if (!copy_marked_text(copy))
        copy_document_text(*gCurrentDocument, copy);
    prepare_copy(copy, conversion);
    const std::wstring input = temp_path(L"_qxword.tmp");
    const ScopeExit dropInput([&input] { DeleteFileW(input.c_str()); });
    // Rebuilt paragraphs end in a bare line feed; other lines keep the ends of the text they came from.
    const LineEnd lineEnd = conversion.smartParagraphs ? LineEnd::Lf : copy.lineEnd;
    WriteOptions big5{.encoding = {kCodePageBig5, false}, .lineEnd = lineEnd, .allowLoss = true};
    if (write_document_lines(copy, input, big5).result != WriteResult::Written) {
        show_message_box(L"File/SaveError");
        return;
    }
    if (!run_converter(*converter, input, conversion.target)) {
        close_message();
        refresh_screen();
        message_box(get_message_text(L"Word/ConvertError"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (conversion.openAfter) {
        change_message(get_message_text(L"Word/OpenWord"));
        gShellExecuteCall(gMainWindow, L"open", conversion.target.c_str(), nullptr, gProgramDir.c_str(), SW_SHOWNORMAL);
    }
}

void cmd_worddialog() {
    if (gBatchMode)
        return;
    WordConversion conversion;
    const ScopedValue current(gDialogConversion, &conversion);
    if (DialogBoxParamW(gInstance, L"QX_OPENWORD_DIALOG", gMainWindow, word_dialog_proc, 0) == 0)
        convert_with_dovemill(conversion);
}

constexpr CommandEntry kWordCommands[] = {{L"worddialog", cmd_worddialog}};
const Registration kCommandsRegistered(kWordCommands);

} // namespace
