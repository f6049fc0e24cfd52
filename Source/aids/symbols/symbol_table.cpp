#include "aids/symbols/symbol_table.h"

#include "StdLib/dialog_items.h"
#include "StdLib/format.h"
#include "StdLib/registration.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/symbols/symbol_ids.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/document.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/variables/results.h"
#include "screen/app/message_loop.h"
#include "screen/cells/fonts.h"
#include "screen/services.h"

#include <versionhelpers.h>
#include <windowsx.h>

#include <memory>

HWND gSymbolWindow = nullptr;

namespace {

constexpr UINT_PTR kPageDigitTimer = 9901;
constexpr UINT kPageDigitDelayMs = 500;
constexpr int kMostPageDigits = 3;
constexpr std::wstring_view kNoSymbol = L"NULL";
constexpr IniKey kSymbolOnce = {L"SET", L"SymbolOnce"};
constexpr int kRowLabelX = 6;
constexpr int kColumnLabelY = 2;
constexpr int kMostDrawnUnits = 127;

struct SymbolTable {
    SymbolFile file;
    bool reindex = true;
    int page = 0;
    int chosenRow = -1;
    std::wstring pageDigits;
    std::wstring lastInserted;
    std::vector<std::wstring> rows; // of the page shown
    // Copies of the screen's fonts for the window's cell size, made on first use.
    std::vector<std::unique_ptr<FontSlot>> fonts;
    int fontWidth = 0;
};

SymbolTable gTable;
std::vector<WNDPROC> gControlProcs;

std::wstring user_symbol_path() {
    const std::wstring beside = program_path(L"MySymbol.dat");
    return GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES ? beside : user_path(L"MySymbol.dat");
}

std::wstring symbol_file_path() {
    const std::wstring own = user_symbol_path();
    return GetFileAttributesW(own.c_str()) != INVALID_FILE_ATTRIBUTES ? own : program_path(L"symbol.dat");
}

void show_page(int page) {
    gTable.page = page;
    gTable.rows = symbol_page_rows(gTable.file, page);
    gTable.chosenRow = -1;
    if (gSymbolWindow)
        InvalidateRect(gSymbolWindow, nullptr, TRUE);
}

void reindex_if_needed() {
    if (!gTable.reindex)
        return;
    gTable.file = read_symbol_file(symbol_file_path(), get_message_text(L"Symbol/UpperLeft"));
    gTable.reindex = false;
    show_page(0);
}

void free_symbol_font_cache() {
    gTable.fonts.clear();
}

FontSlot& font_for(int slot, const SymbolMetrics& metrics) {
    if (gTable.fontWidth != metrics.cellWidth) {
        free_symbol_font_cache();
        gTable.fontWidth = metrics.cellWidth;
    }
    if (std::ssize(gTable.fonts) <= slot)
        gTable.fonts.resize(static_cast<std::size_t>(slot) + 1);
    if (!gTable.fonts[slot]) {
        gTable.fonts[slot] = std::make_unique<FontSlot>(font_slot(slot).face());
        gTable.fonts[slot]->make_slot_font(metrics.cellWidth, metrics.rowHeight);
    }
    return *gTable.fonts[slot];
}

// Each character in the font that the screen takes for it, by display columns.
void draw_symbol_text(HDC dc, const SymbolMetrics& metrics, int y, std::wstring_view text) {
    int column = 0;
    for (int index = 0; index < length_of(text) && index < kMostDrawnUnits;) {
        const CodePoint character = code_point_at(text, index);
        const CellFont& font = font_for(font_slot_of(character.value), metrics).normal();
        const HGDIOBJ old = SelectObject(dc, font.handle.get());
        TextOutW(dc, metrics.column_x(column) + font.offset.x, y + font.offset.y, text.data() + index, character.units);
        SelectObject(dc, old);
        column += is_wide(character.value) ? 2 : 1;
        index += character.units;
    }
}

void paint_symbol_table(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    SetBkMode(dc, TRANSPARENT);
    const SymbolMetrics metrics = symbol_metrics();
    SetWindowTextW(window, formatted(get_message_text(L"Symbol/WindowTitle"), gTable.page + 1).c_str());
    SetTextColor(dc, 0);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
    for (int cell = 0; cell < kSymbolCells; ++cell) {
        const std::wstring label = std::to_wstring((cell + 1) % 10);
        TextOutW(dc, metrics.column_x(cell * 3) + metrics.labelOffset - 4, kColumnLabelY, label.c_str(), 1);
    }
    for (int row = 0; row < kSymbolRows; ++row) {
        const wchar_t label = static_cast<wchar_t>(L'A' + row);
        const int y = metrics.gridTop + row * metrics.rowHeight;
        SetTextColor(dc, row == gTable.chosenRow ? RGB(0, 0, 200) : 0);
        TextOutW(dc, kRowLabelX, y, &label, 1);
    }
    SelectObject(dc, old);
    SetTextColor(dc, 0);
    for (int row = 0; row < std::ssize(gTable.rows); ++row)
        draw_symbol_text(dc, metrics, metrics.gridTop + row * metrics.rowHeight, gTable.rows[row]);
    EndPaint(window, &paint);
}

bool symbol_once_checked() {
    return gSymbolWindow && ticked(gSymbolWindow, IDC_SYMBOL_ONCE);
}

void hide_window() {
    if (gSymbolWindow)
        ShowWindow(gSymbolWindow, SW_HIDE);
}

// The chosen symbol is in %String; "NULL" there types the last one again.
void insert_symbol(bool cancel, bool keepFocus) {
    if (gSymbolWindow)
        KillTimer(gSymbolWindow, kPageDigitTimer);
    const bool closes = symbol_once_checked();
    if (cancel || !gTable.pageDigits.empty()) {
        gTable.pageDigits.clear();
        set_string_result(kNoSymbol);
        return hide_window();
    }
    if (gString == kNoSymbol)
        set_string_result(gTable.lastInserted);
    if (gString.empty())
        return;
    gTable.lastInserted = gString;
    hide_window();
    execute_menu_macro(MacroText(L"[insert symbol]"));
    if (!closes && gSymbolWindow) {
        ShowWindow(gSymbolWindow, SW_SHOWNA);
        if (keepFocus)
            SetFocus(GetDlgItem(gSymbolWindow, IDC_SYMBOL_INSERT_LAST));
    }
}

// False for an empty cell, which types nothing.
bool choose_cell(int row, int cell, bool keepFocus) {
    const std::wstring symbol = row < std::ssize(gTable.rows) ? symbol_in_cell(gTable.rows[row], cell) : L"";
    if (symbol.empty())
        return false;
    set_string_result(symbol);
    insert_symbol(false, keepFocus);
    return true;
}

// A typed page number: false when it is out of range, which drops it.
bool choose_symbol_page_by_number() {
    if (gTable.pageDigits.empty())
        return true;
    const int number = to_int(gTable.pageDigits);
    gTable.pageDigits.clear();
    KillTimer(gSymbolWindow, kPageDigitTimer);
    if (number < 1 || number > symbol_page_count())
        return false;
    show_page(number - 1);
    return true;
}

void step_page(int step) {
    const int count = symbol_page_count();
    if (count > 0)
        show_page((gTable.page + step + count) % count);
}

void type_page_digit(wchar_t digit) {
    if (std::ssize(gTable.pageDigits) >= kMostPageDigits)
        return;
    const int typedBefore = length_of(gTable.pageDigits);
    gTable.pageDigits += digit;
    if (typedBefore == symbol_page_count() / 10)
        choose_symbol_page_by_number();
    else
        SetTimer(gSymbolWindow, kPageDigitTimer, kPageDigitDelayMs, nullptr);
}

// The user's own copy, made from the shipped file up to its "------" line, opened as a document by its name.
void edit_symbol_file() {
    const std::wstring own = user_symbol_path();
    if (GetFileAttributesW(own.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::vector<std::wstring> lines =
            read_text_lines(program_path(L"symbol.dat")).value_or(std::vector<std::wstring>{});
        const auto end =
            std::ranges::find_if(lines, [](const std::wstring& line) { return contains(line, L"------"); });
        lines.erase(end, lines.end());
        if (!write_text_lines(own, lines, {.codePage = kCodePageUtf16Le, .bom = true})) {
            gErrorKey = L"File/SaveError";
            return;
        }
    }
    call_command(L"e", {own});
    refresh_screen();
    reindex_symbol_table();
}

bool handle_key(HWND control, WPARAM key) {
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    if (key == VK_PRIOR || key == VK_NEXT) {
        step_page(key == VK_PRIOR ? -1 : 1);
        return true;
    }
    if (key >= 'A' && key <= 'Z') {
        choose_symbol_page_by_number();
        gTable.chosenRow = static_cast<int>(key - 'A');
        InvalidateRect(gSymbolWindow, nullptr, TRUE);
        return true;
    }
    if (key >= '0' && key <= '9') {
        if (gTable.chosenRow < 0) {
            type_page_digit(static_cast<wchar_t>(key));
            return true;
        }
        // The row stays chosen after a digit of an empty cell, for another digit.
        if (choose_cell(gTable.chosenRow, key == '0' ? 9 : static_cast<int>(key - '1'), true)) {
            gTable.chosenRow = -1;
            InvalidateRect(gSymbolWindow, nullptr, TRUE);
        }
        return true;
    }
    if (LOBYTE(VkKeyScanW(L'\\')) == key) {
        SendMessageW(gSymbolWindow, WM_COMMAND, IDC_SYMBOL_EDIT, reinterpret_cast<LPARAM>(control));
        return true;
    }
    return false;
}

LRESULT CALLBACK symbol_key_proc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto procIndex = static_cast<std::size_t>(GetWindowLongPtrW(control, GWLP_USERDATA));
    const WNDPROC original = gControlProcs[procIndex];
    switch (message) {
    case WM_GETDLGCODE: return CallWindowProcW(original, control, message, wParam, lParam) | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (handle_key(control, wParam))
            return 0;
        break;
    case WM_CHAR:
        if (iswalnum(static_cast<wint_t>(wParam)) || wParam == L'\\')
            return 0;
        break;
    default: break;
    }
    return CallWindowProcW(original, control, message, wParam, lParam);
}

void subclass_controls(HWND dialog) {
    gControlProcs.clear();
    for (const int id :
         {IDC_SYMBOL_INSERT_LAST, IDC_SYMBOL_EDIT, IDC_SYMBOL_PREVIOUS, IDC_SYMBOL_NEXT, IDC_SYMBOL_ONCE}) {
        const HWND control = GetDlgItem(dialog, id);
        SetWindowLongPtrW(control, GWLP_USERDATA, static_cast<LONG_PTR>(gControlProcs.size()));
        gControlProcs.push_back(reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(symbol_key_proc))));
    }
}

// The grid sets the window's size; the check box and the buttons line up under it.
void lay_out(HWND dialog) {
    const SymbolMetrics metrics = symbol_metrics();
    const int gridRight = metrics.column_x(kSymbolCells * 3) + 8;
    const int gridBottom = metrics.gridTop + kSymbolRows * metrics.rowHeight + 4;
    RECT button{};
    GetWindowRect(GetDlgItem(dialog, IDC_SYMBOL_CLOSE), &button);
    const int height = button.bottom - button.top;
    int x = 4;
    const int y = gridBottom + 4;
    for (const int id : {IDC_SYMBOL_ONCE, IDC_SYMBOL_PREVIOUS, IDC_SYMBOL_NEXT, IDC_SYMBOL_EDIT, IDC_SYMBOL_INSERT_LAST,
                         IDC_SYMBOL_CLOSE}) {
        const HWND control = GetDlgItem(dialog, id);
        RECT place{};
        GetWindowRect(control, &place);
        const int width = place.right - place.left;
        const bool secondRow = id != IDC_SYMBOL_ONCE;
        if (id == IDC_SYMBOL_PREVIOUS)
            x = 4;
        MoveWindow(control, x, secondRow ? y + height + 4 : y, width, height, FALSE);
        x += width + 4;
    }
    // The frame spans the row of buttons too, when that row is the wider. It begins under the column labels, which
    // stand at the top of the window, so that its edge never crosses them.
    const int frameTop = kColumnLabelY + metrics.rowHeight + 2;
    MoveWindow(GetDlgItem(dialog, IDC_SYMBOL_FRAME), 2, frameTop, std::max(gridRight, x - 6), gridBottom - frameTop,
               FALSE);
    RECT client{0, 0, std::max(gridRight + 6, x), y + 2 * height + 12};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void centre_over_main_window(HWND dialog) {
    RECT main{};
    RECT own{};
    GetWindowRect(gMainWindow, &main);
    GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(dialog, nullptr, main.left + (main.right - main.left - width) / 2,
                 main.top + (main.bottom - main.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR CALLBACK symbol_table_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        gSymbolWindow = dialog;
        gTable.chosenRow = -1;
        subclass_controls(dialog);
        tick(dialog, IDC_SYMBOL_ONCE, ini_get_int(kSymbolOnce, 1) == 1);
        lay_out(dialog);
        return TRUE;
    case WM_PAINT: paint_symbol_table(dialog); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SYMBOL_INSERT_LAST:
            // The last symbol again, whatever a command has left in %String since.
            set_string_result(kNoSymbol);
            insert_symbol(false, false);
            break;
        case IDC_SYMBOL_CLOSE: insert_symbol(true, false); break;
        case IDC_SYMBOL_PREVIOUS: step_page(-1); break;
        case IDC_SYMBOL_NEXT: step_page(1); break;
        case IDC_SYMBOL_EDIT:
            insert_symbol(true, false); // as a cancel: nothing chosen, no page digits left
            edit_symbol_file();
            show_pending_message();
            break;
        default: break;
        }
        return TRUE;
    case WM_CLOSE: insert_symbol(true, false); return TRUE;
    case WM_TIMER:
        if (wParam == kPageDigitTimer)
            choose_symbol_page_by_number();
        return TRUE;
    case WM_LBUTTONDOWN:
        if (const auto cell = symbol_cell_at(symbol_metrics(), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            choose_cell(cell->row, cell->cell, false);
        return TRUE;
    case WM_DESTROY:
        if (!ini_write_string(kSymbolOnce, symbol_once_checked() ? L"1" : L"0"))
            debug_trace(L"SymbolOnce not written\n");
        gSymbolWindow = nullptr;
        free_symbol_font_cache();
        return TRUE;
    default: return FALSE;
    }
}

void cmd_symbol_table() {
    reindex_if_needed();
    set_string_result(kNoSymbol);
    if (gBatchMode)
        return;
    if (!gSymbolWindow)
        CreateDialogParamW(gInstance, L"QX_SYMBOL_TABLE", gMainWindow, symbol_table_dialog_proc, 0);
    if (!gSymbolWindow)
        return;
    centre_over_main_window(gSymbolWindow);
    ShowWindow(gSymbolWindow, SW_SHOW);
    SetFocus(GetDlgItem(gSymbolWindow, IDC_SYMBOL_INSERT_LAST));
}

void cmd_modify_symbol() {
    edit_symbol_file();
}

// Types the symbol that the table left in %String, as one user action, then clears the message row and runs the
// profile's [cf12].
void cmd_insert_symbol() {
    const std::wstring symbol = gString;
    for (int index = 0; index < length_of(symbol) && !error_pending();) {
        const int units = std::max(1, code_point_at(symbol, index).units);
        put_char_at_cursor(std::wstring_view(symbol).substr(index, units));
        index += units;
    }
    if (!error_pending() && call_command(L"message"))
        call_command(L"cf12");
}

constexpr CommandEntry kSymbolCommands[] = {
    {L"symbol table", cmd_symbol_table},
    {L"modify symbol", cmd_modify_symbol},
    {L"insert symbol", cmd_insert_symbol, kChangesDocument},
};
const Registration kCommandsRegistered(kSymbolCommands);

constexpr ModelessWindow kModelessWindows[] = {{ModelessWindow::Rank::SymbolTable, [] { return gSymbolWindow; }}};
const Registration kModelessRegistered(kModelessWindows);

} // namespace

// The desktop's font height and the system's age choose one of four sizes, scaled for the screen's DPI.
SymbolMetrics symbol_metrics() {
    const HDC desktop = GetDC(nullptr);
    TEXTMETRICW font{};
    GetTextMetricsW(desktop, &font);
    ReleaseDC(nullptr, desktop);
    return symbol_metrics_for(IsWindows8OrGreater(), font.tmHeight);
}

SymbolMetrics symbol_metrics_for(bool windows8OrLater, int desktopFontHeight) {
    const bool smallFont = desktopFontHeight <= 16;
    SymbolMetrics metrics;
    if (!windows8OrLater)
        metrics = smallFont ? SymbolMetrics{14, 32, 16, 7} : SymbolMetrics{16, 36, 19, 8};
    else
        metrics = smallFont ? SymbolMetrics{14, 32, 16, 8} : SymbolMetrics{13, 30, 15, 9};
    metrics.cellWidth = scale_for_dpi(metrics.cellWidth);
    metrics.gridLeft = scale_for_dpi(metrics.gridLeft);
    metrics.rowHeight = scale_for_dpi(metrics.rowHeight);
    // Older systems drew the labels at the same offset whatever the DPI.
    if (windows8OrLater)
        metrics.labelOffset = scale_for_dpi(metrics.labelOffset);
    metrics.gridTop = scale_for_dpi(metrics.gridTop);
    return metrics;
}

int shown_symbol_page() {
    return gTable.page;
}

int symbol_page_count() {
    return static_cast<int>(gTable.file.pageLines.size());
}

void reindex_symbol_table() {
    gTable.reindex = true;
}
