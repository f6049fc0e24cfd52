#include "output/print/print_setup.h"

#include "StdLib/dialog_items.h"
#include "StdLib/format.h"
#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/services.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/message_windows.h"
#include "output/print/header_reading.h"
#include "output/print/print_header.h"
#include "output/print/print_ids.h"
#include "output/print/print_settings.h"
#include "output/print/spooler.h"
#include "screen/cells/print_fonts.h"
#include "screen/services.h"

#include <algorithm>
#include <array>

namespace {

constexpr UINT kShownMessage = WM_APP + 40;
constexpr int kMaxKeyUnits = 31;
constexpr int kMaxPaperNameUnits = 63;
constexpr int kMaxPaperSizeUnits = 11;

constexpr std::wstring_view kFontSizes[] = {L"T16",
                                            L"T18",
                                            L"T20 (8 points)",
                                            L"T22 (9 points)",
                                            L"T24 (10 points)",
                                            L"T26 (10.5 points)",
                                            L"T28 (11 points)",
                                            L"T30 (12 points)",
                                            L"T32 (13 points)",
                                            L"T36 (14 points)",
                                            L"T40 (16 points)",
                                            L"T48",
                                            L"T50 (20 points)",
                                            L"T56 (22 points)",
                                            L"T60 (24 points)",
                                            L"T64 (26 points)",
                                            L"T72"};

constexpr int kPageNumberControls[] = {IDC_SETUP_PAGE_LABEL1,   IDC_SETUP_PAGE_LABEL2, IDC_SETUP_PAGE_LABEL3,
                                       IDC_SETUP_PAGE_LABEL4,   IDC_SETUP_PAGE_LABEL5, IDC_SETUP_PAGE_LABEL6,
                                       IDC_SETUP_PAGE_POSITION, IDC_SETUP_PAGE_TYPE,   IDC_SETUP_PAGE_FONT,
                                       IDC_SETUP_PAGE_SIZE,     IDC_SETUP_PAGE_PREFIX, IDC_SETUP_PAGE_POSTFIX};
constexpr int kCustomSizeControls[] = {IDC_SETUP_HEIGHT_LABEL, IDC_SETUP_HEIGHT, IDC_SETUP_WIDTH_LABEL, IDC_SETUP_WIDTH,
                                       IDC_SETUP_SIZE_UNIT};

struct RadioValue {
    int control;
    std::wstring_view value;
};
constexpr RadioValue kOrients[] = {{IDC_SETUP_ORIENT_VV, L"VV"},
                                   {IDC_SETUP_ORIENT_VH, L"VH"},
                                   {IDC_SETUP_ORIENT_HV, L"HV"},
                                   {IDC_SETUP_ORIENT_HH, L"HH"}};
constexpr RadioValue kFormats[] = {{IDC_SETUP_FORMAT_WORD, L"WORD"},
                                   {IDC_SETUP_FORMAT_DOS, L"DOS"},
                                   {IDC_SETUP_FORMAT_USER, L"USER"},
                                   {IDC_SETUP_FORMAT_PROGRAM, L"PROGRAM"}};

// The lists of the printer that the dialog shows; they last while it is open.
struct SetupState {
    std::wstring printer;
    PaperLists papers;
    std::vector<OutboxEntry> outbox;
};
SetupState* gSetup = nullptr;

void show_key_in_edit(HWND dialog, int control, const std::wstring& value, std::wstring_view fallback) {
    SetDlgItemTextW(dialog, control, value == L"NULL" ? std::wstring(fallback).c_str() : value.c_str());
}

// Selects the item equal to the value, or puts the value into the combo box's own field. A list without a field of
// its own gets the value as one more item, so that it shows, and OK stores it back as it was.
void show_key_in_combo(HWND dialog, int control, const std::wstring& value, std::wstring_view fallback) {
    const std::wstring shown = value == L"NULL" ? std::wstring(fallback) : value;
    const HWND combo = GetDlgItem(dialog, control);
    LRESULT index =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(shown.c_str()));
    const bool listOnly = (GetWindowLongW(combo, GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
    if (index < 0 && listOnly && !shown.empty())
        index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    if (index >= 0)
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else
        SetWindowTextW(combo, shown.c_str());
}

void add_items(HWND dialog, int control, auto&& items) {
    for (const auto& item : items)
        SendDlgItemMessageW(dialog, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(item).c_str()));
}

std::vector<std::wstring> even_numbers(int last, std::initializer_list<int> more = {}) {
    std::vector<std::wstring> numbers;
    for (int n = 0; n <= last; n += 2)
        numbers.push_back(formatted(L"%d", n));
    for (int n : more)
        numbers.push_back(formatted(L"%d", n));
    return numbers;
}

void enable_page_number_controls(HWND dialog, bool on) {
    for (int control : kPageNumberControls)
        enable(dialog, control, on);
}

void enable_custom_size(HWND dialog, bool on) {
    for (int control : kCustomSizeControls)
        enable(dialog, control, on);
}

void tick_one(HWND dialog, std::span<const RadioValue> radios, std::wstring_view value, bool ignoreCase) {
    for (const RadioValue& radio : radios)
        tick(dialog, radio.control, ignoreCase ? equals_ignoring_case(radio.value, value) : radio.value == value);
}

std::optional<std::wstring_view> ticked_value(HWND dialog, std::span<const RadioValue> radios) {
    for (const RadioValue& radio : radios)
        if (ticked(dialog, radio.control))
            return radio.value;
    return std::nullopt;
}

void select_default_paper(HWND dialog) {
    const auto& codes = gSetup->papers.paperCodes;
    const auto found = std::ranges::find(codes, static_cast<WORD>(gDefaultPaper));
    if (found != codes.end())
        SendDlgItemMessageW(dialog, IDC_SETUP_PAPERS, CB_SETCURSEL, static_cast<WPARAM>(found - codes.begin()), 0);
}

// The printer's papers and bins. True when it takes continuous paper, for which alone the fixed and custom papers
// are offered.
bool fill_paper_lists(HWND dialog, std::wstring_view printer) {
    get_default_printer();
    if (const std::optional<int> paper = gPrinterAccess.document_paper(split_printer_text(printer).first))
        gDefaultPaper = *paper;
    const auto [device, port] = split_printer_text(printer);
    const std::optional<PaperLists> lists = gPrinterAccess.papers(device, port);
    if (!lists) {
        show_system_error();
        gSetup->papers = {};
        return false;
    }
    gSetup->papers = *lists;
    enable(dialog, IDC_SETUP_DUPLEX_LONG, lists->duplex);
    enable(dialog, IDC_SETUP_DUPLEX_SHORT, lists->duplex);
    add_items(dialog, IDC_SETUP_PAPERS, lists->paperNames);
    select_default_paper(dialog);
    add_items(dialog, IDC_SETUP_BINS, lists->binNames);
    const auto bin = std::ranges::find(lists->binCodes, static_cast<WORD>(gDefaultBin));
    if (bin != lists->binCodes.end())
        SendDlgItemMessageW(dialog, IDC_SETUP_BINS, CB_SETCURSEL, static_cast<WPARAM>(bin - lists->binCodes.begin()),
                            0);
    return std::ranges::any_of(lists->paperNames, [](const std::wstring& name) {
        const std::wstring lower = to_lower(name);
        return contains(lower, L"fanfold") || contains(lower, L"stockform");
    });
}

void choose_system_paper(HWND dialog) {
    tick(dialog, IDC_SETUP_PAPER_SYSTEM, true);
    for (int control : {IDC_SETUP_PAPER_CENTER_CUT, IDC_SETUP_PAPER_CHECK, IDC_SETUP_PAPER_CUSTOM})
        tick(dialog, control, false);
    enable(dialog, IDC_SETUP_PAPERS, true);
    enable_custom_size(dialog, false);
}

void choose_fixed_paper(HWND dialog, int control) {
    for (int radio :
         {IDC_SETUP_PAPER_SYSTEM, IDC_SETUP_PAPER_CENTER_CUT, IDC_SETUP_PAPER_CHECK, IDC_SETUP_PAPER_CUSTOM})
        tick(dialog, radio, radio == control);
    enable(dialog, IDC_SETUP_PAPERS, false);
    enable_custom_size(dialog, control == IDC_SETUP_PAPER_CUSTOM);
}

void fill_paper(HWND dialog, const PrintSetting& setting, bool continuous) {
    const std::wstring paper = setting.get(L"PaperName");
    if (!continuous)
        for (int control : {IDC_SETUP_PAPER_CENTER_CUT, IDC_SETUP_PAPER_CHECK, IDC_SETUP_PAPER_CUSTOM})
            enable(dialog, control, false);
    if (continuous && paper == get_message_text(L"Print/PaperCenterCut")) {
        choose_fixed_paper(dialog, IDC_SETUP_PAPER_CENTER_CUT);
    } else if (continuous && paper == get_message_text(L"Print/PaperCheck")) {
        choose_fixed_paper(dialog, IDC_SETUP_PAPER_CHECK);
    } else if (continuous && paper == get_message_text(L"Print/PaperDefine")) {
        choose_fixed_paper(dialog, IDC_SETUP_PAPER_CUSTOM);
        if (setting.given(L"PaperW"))
            SetDlgItemTextW(dialog, IDC_SETUP_WIDTH, setting.get(L"PaperW").c_str());
        if (setting.given(L"PaperH"))
            SetDlgItemTextW(dialog, IDC_SETUP_HEIGHT, setting.get(L"PaperH").c_str());
    } else {
        choose_system_paper(dialog);
        const auto& codes = gSetup->papers.paperCodes;
        const auto found = std::ranges::find(codes, static_cast<WORD>(setting.paper_code()));
        if (setting.paper_code() != -9999 && found != codes.end())
            SendDlgItemMessageW(dialog, IDC_SETUP_PAPERS, CB_SETCURSEL, static_cast<WPARAM>(found - codes.begin()), 0);
    }
}

void fill_lists(HWND dialog, const PrintSetting& setting) {
    const std::wstring defaultFont = get_message_text(L"Print/DefaultFont");
    fill_font_list(dialog, IDC_SETUP_FONT, setting.given(L"FontName") ? setting.get(L"FontName") : defaultFont);
    fill_font_list(dialog, IDC_SETUP_PAGE_FONT,
                   setting.given(L"PageNoFont") ? setting.get(L"PageNoFont") : defaultFont);
    fill_font_list(dialog, IDC_SETUP_TITLE_FONT, get_message_text(L"Print/TitleDefaultFont"));
    show_key_in_combo(dialog, IDC_SETUP_FONT, setting.get(L"FontName"), defaultFont);
    show_key_in_combo(dialog, IDC_SETUP_PAGE_FONT, setting.get(L"PageNoFont"), defaultFont);
    add_items(dialog, IDC_SETUP_FONT_SIZE, kFontSizes);
    SendDlgItemMessageW(dialog, IDC_SETUP_FONT_SIZE, CB_SETDROPPEDWIDTH, 120, 0);
    show_key_in_combo(dialog, IDC_SETUP_FONT_SIZE, setting.get(L"FontSize"), L"T24 (10 points)");
    add_items(dialog, IDC_SETUP_LINE_SPACE, even_numbers(24));
    show_key_in_combo(dialog, IDC_SETUP_LINE_SPACE, setting.get(L"FontLineSpace"), L"6");
    add_items(dialog, IDC_SETUP_CHAR_SPACE, even_numbers(24, {28, 32, 36}));
    show_key_in_combo(dialog, IDC_SETUP_CHAR_SPACE, setting.get(L"FontCharSpace"), L"12");
    add_items(dialog, IDC_SETUP_PAGE_POSITION, load_page_positions());
    show_key_in_combo(dialog, IDC_SETUP_PAGE_POSITION, setting.get(L"PageNoPosition"), load_page_positions()[0]);
    add_items(dialog, IDC_SETUP_PAGE_TYPE, load_page_types());
    show_key_in_combo(dialog, IDC_SETUP_PAGE_TYPE, setting.get(L"PageNoType"), load_page_types()[0]);
    std::vector<std::wstring> pageSizes;
    for (int n = 10; n <= 24; n += 2)
        pageSizes.push_back(formatted(L"T%d", n));
    add_items(dialog, IDC_SETUP_PAGE_SIZE, pageSizes);
    show_key_in_combo(dialog, IDC_SETUP_PAGE_SIZE, setting.get(L"PageNoSize"), L"T16");
    const std::wstring noOutbox = get_message_text(L"Print/NoOutBox");
    add_items(dialog, IDC_SETUP_OUTBOX, std::initializer_list<std::wstring_view>{noOutbox});
    for (const OutboxEntry& entry : gSetup->outbox)
        add_items(dialog, IDC_SETUP_OUTBOX, std::initializer_list<std::wstring_view>{entry.name});
    show_key_in_combo(dialog, IDC_SETUP_OUTBOX, setting.get(L"Outbox"), noOutbox);
}

void fill_print_setup(HWND dialog) {
    const PrintSetting setting = current_print_setting();
    bool continuous = false;
    if (!gSetup->printer.empty())
        continuous = fill_paper_lists(dialog, gSetup->printer);
    SendDlgItemMessageW(dialog, IDC_SETUP_PAPERS, CB_SETDROPPEDWIDTH, 200, 0);
    fill_paper(dialog, setting, continuous);
    if (setting.given(L"Source") && setting.get(L"Source") != L"DEFAULT")
        show_key_in_combo(dialog, IDC_SETUP_BINS, setting.get(L"Source"), L"");
    tick_one(dialog, kOrients, setting.given(L"Orient") ? setting.get(L"Orient") : L"VV", false);
    tick_one(dialog, kFormats, setting.get(L"Format"), true);
    fill_lists(dialog, setting);
    show_key_in_edit(dialog, IDC_SETUP_X_SCALE, setting.get(L"xScale"), L"100");
    show_key_in_edit(dialog, IDC_SETUP_Y_SCALE, setting.get(L"yScale"), L"100");
    show_key_in_edit(dialog, IDC_SETUP_MARGIN_TOP, setting.get(L"MarginTop"), L"0");
    show_key_in_edit(dialog, IDC_SETUP_MARGIN_BOTTOM, setting.get(L"MarginBottom"), L"0");
    show_key_in_edit(dialog, IDC_SETUP_MARGIN_LEFT, setting.get(L"MarginLeft"), L"0");
    show_key_in_edit(dialog, IDC_SETUP_MARGIN_RIGHT, setting.get(L"MarginRight"), L"0");
    show_key_in_edit(dialog, IDC_SETUP_PAGE_PREFIX, setting.get(L"PageNoPrefix"), L"");
    show_key_in_edit(dialog, IDC_SETUP_PAGE_POSTFIX, setting.get(L"PageNoPostfix"), L"");
    show_key_in_edit(dialog, IDC_SETUP_SIZE_ADD, setting.get(L"FontSizeAdd"), L"0");
    show_key_in_edit(dialog, IDC_SETUP_PRECODE, setting.get(L"PRECODE"), L"");
    tick(dialog, IDC_SETUP_PAGE_NUMBER, setting.on(L"PageNo"));
    enable_page_number_controls(dialog, setting.on(L"PageNo"));
    const bool longEdge = setting.on(L"Duplex") || setting.on(L"DuplexL");
    tick(dialog, IDC_SETUP_DUPLEX_LONG, longEdge && !setting.on(L"DuplexS"));
    tick(dialog, IDC_SETUP_DUPLEX_SHORT, setting.on(L"DuplexS"));
    const std::optional<std::wstring> titleFont = auto_title_font(setting);
    tick(dialog, IDC_SETUP_AUTO_TITLE, titleFont.has_value());
    enable(dialog, IDC_SETUP_TITLE_FONT, titleFont.has_value());
    show_key_in_combo(dialog, IDC_SETUP_TITLE_FONT, titleFont.value_or(L"NULL"),
                      get_message_text(L"Print/TitleDefaultFont"));
    tick(dialog, IDC_SETUP_TABLE_ADD_LINE, setting.on(L"TableAddLine"));
    tick(dialog, IDC_SETUP_66LINE, setting.on(L"66LINE"));
}

// A page number needs room: a margin of 0 on its side becomes 2.
void make_room_for_page_number(HWND dialog) {
    const std::vector<std::wstring> positions = load_page_positions();
    const auto found = std::ranges::find(positions, control_text(dialog, IDC_SETUP_PAGE_POSITION, kMaxKeyUnits));
    if (found == positions.end())
        return;
    const int position = static_cast<int>(found - positions.begin());
    const auto raise = [&](int control, bool needed) {
        if (needed && to_int(control_text(dialog, control, kMaxKeyUnits)) == 0 &&
            trim_blanks(control_text(dialog, control, kMaxKeyUnits)).find_first_not_of(L"0.") ==
                std::wstring_view::npos)
            SetDlgItemTextW(dialog, control, L"2");
    };
    raise(IDC_SETUP_MARGIN_TOP, position <= 2);
    raise(IDC_SETUP_MARGIN_BOTTOM, position >= 3);
    raise(IDC_SETUP_MARGIN_RIGHT, position == 0 || position == 3);
    raise(IDC_SETUP_MARGIN_LEFT, position == 2 || position == 5);
}

bool store_print_setup(HWND dialog) {
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    const auto put = [&](std::wstring_view key, std::wstring value) { keys.emplace_back(key, std::move(value)); };
    const auto text = [&](int control) { return control_text(dialog, control, kMaxKeyUnits); };
    put(L"Printer", gSetup->printer);
    const bool fixedPaper = ticked(dialog, IDC_SETUP_PAPER_CENTER_CUT) || ticked(dialog, IDC_SETUP_PAPER_CHECK) ||
                            ticked(dialog, IDC_SETUP_PAPER_CUSTOM);
    if (!fixedPaper) {
        const std::wstring paper = control_text(dialog, IDC_SETUP_PAPERS, kMaxPaperNameUnits);
        const auto& names = gSetup->papers.paperNames;
        const auto found = std::ranges::find(names, paper);
        const std::size_t index = static_cast<std::size_t>(found - names.begin());
        put(L"PaperName", paper);
        put(L"PaperCode",
            formatted(L"%d", index < gSetup->papers.paperCodes.size() ? gSetup->papers.paperCodes[index] : 0));
    } else {
        const std::wstring_view key = ticked(dialog, IDC_SETUP_PAPER_CENTER_CUT) ? L"Print/PaperCenterCut"
                                      : ticked(dialog, IDC_SETUP_PAPER_CHECK)    ? L"Print/PaperCheck"
                                                                                 : L"Print/PaperDefine";
        put(L"PaperName", get_message_text(key));
        put(L"PaperCode", L"256");
    }
    if (ticked(dialog, IDC_SETUP_PAPER_CUSTOM)) {
        for (const auto& [control, key] :
             {std::pair{IDC_SETUP_WIDTH, L"PaperW"}, std::pair{IDC_SETUP_HEIGHT, L"PaperH"}})
            if (const std::wstring size = control_text(dialog, control, kMaxPaperSizeUnits); to_int(size) > 0)
                put(key, size);
    }
    put(L"Source", text(IDC_SETUP_BINS));
    put(L"xScale", text(IDC_SETUP_X_SCALE));
    put(L"yScale", text(IDC_SETUP_Y_SCALE));
    if (const auto orient = ticked_value(dialog, kOrients))
        put(L"Orient", std::wstring(*orient));
    if (const auto format = ticked_value(dialog, kFormats))
        put(L"Format", std::wstring(*format));
    const bool pageNumber = ticked(dialog, IDC_SETUP_PAGE_NUMBER);
    put(L"PageNo", pageNumber ? L"ON" : L"OFF");
    if (pageNumber)
        make_room_for_page_number(dialog);
    put(L"MarginTop", text(IDC_SETUP_MARGIN_TOP));
    put(L"MarginBottom", text(IDC_SETUP_MARGIN_BOTTOM));
    put(L"MarginLeft", text(IDC_SETUP_MARGIN_LEFT));
    put(L"MarginRight", text(IDC_SETUP_MARGIN_RIGHT));
    put(L"FontName", quoted(text(IDC_SETUP_FONT)));
    put(L"FontSize", text(IDC_SETUP_FONT_SIZE));
    put(L"FontLineSpace", text(IDC_SETUP_LINE_SPACE));
    put(L"FontCharSpace", text(IDC_SETUP_CHAR_SPACE));
    put(L"Outbox", text(IDC_SETUP_OUTBOX));
    put(L"PageNoPosition", quoted(text(IDC_SETUP_PAGE_POSITION)));
    put(L"PageNoType", quoted(text(IDC_SETUP_PAGE_TYPE)));
    put(L"PageNoFont", quoted(text(IDC_SETUP_PAGE_FONT)));
    put(L"PageNoSize", text(IDC_SETUP_PAGE_SIZE));
    put(L"PageNoPrefix", quoted(text(IDC_SETUP_PAGE_PREFIX)));
    put(L"PageNoPostfix", quoted(text(IDC_SETUP_PAGE_POSTFIX)));
    put(L"FontSizeAdd", text(IDC_SETUP_SIZE_ADD));
    put(L"PRECODE", text(IDC_SETUP_PRECODE));
    put(L"AutoTitle", ticked(dialog, IDC_SETUP_AUTO_TITLE) ? quoted(text(IDC_SETUP_TITLE_FONT)) : L"OFF");
    put(L"DuplexL", ticked(dialog, IDC_SETUP_DUPLEX_LONG) ? L"ON" : L"OFF");
    put(L"DuplexS", ticked(dialog, IDC_SETUP_DUPLEX_SHORT) ? L"ON" : L"OFF");
    put(L"TableAddLine", ticked(dialog, IDC_SETUP_TABLE_ADD_LINE) ? L"ON" : L"OFF");
    put(L"66LINE", ticked(dialog, IDC_SETUP_66LINE) ? L"ON" : L"OFF");
    return write_print_keys(keys);
}

void select_item_beginning(HWND dialog, int control, std::wstring_view prefix) {
    const std::wstring text(prefix);
    const LRESULT index = SendDlgItemMessageW(dialog, control, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0)
        SendDlgItemMessageW(dialog, control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else
        SetDlgItemTextW(dialog, control, text.c_str());
}

void read_header_into_setup(HWND dialog) {
    if (!gCurrentDocument)
        return;
    const std::optional<HeaderReading> reading = read_print_header(line_text(*gCurrentDocument, 0));
    if (!reading)
        return;
    using Paper = HeaderReading::Paper;
    switch (reading->paper) {
    case Paper::System:
        choose_system_paper(dialog);
        select_default_paper(dialog);
        break;
    case Paper::CenterCut: choose_fixed_paper(dialog, IDC_SETUP_PAPER_CENTER_CUT); break;
    case Paper::Check: choose_fixed_paper(dialog, IDC_SETUP_PAPER_CHECK); break;
    case Paper::Custom:
        choose_fixed_paper(dialog, IDC_SETUP_PAPER_CUSTOM);
        SetDlgItemTextW(dialog, IDC_SETUP_WIDTH, reading->paperWidth.c_str());
        SetDlgItemTextW(dialog, IDC_SETUP_HEIGHT, reading->paperHeight.c_str());
        break;
    }
    tick_one(dialog, kOrients, reading->orient, false);
    if (const auto& number = reading->pageNumber) {
        SendDlgItemMessageW(dialog, IDC_SETUP_PAGE_POSITION, CB_SETCURSEL, static_cast<WPARAM>(number->position), 0);
        SendDlgItemMessageW(dialog, IDC_SETUP_PAGE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(number->type), 0);
        show_key_in_combo(dialog, IDC_SETUP_PAGE_SIZE, number->size, L"T16");
        show_key_in_combo(dialog, IDC_SETUP_PAGE_FONT, number->font.empty() ? L"NULL" : number->font,
                          get_message_text(L"Print/DefaultFont"));
        SetDlgItemTextW(dialog, IDC_SETUP_PAGE_PREFIX, number->prefix.c_str());
        SetDlgItemTextW(dialog, IDC_SETUP_PAGE_POSTFIX, number->postfix.c_str());
    }
    tick(dialog, IDC_SETUP_PAGE_NUMBER, reading->pageNumber.has_value());
    enable_page_number_controls(dialog, reading->pageNumber.has_value());
    if (reading->picture) {
        const std::wstring_view file = file_name_of(*reading->picture);
        const auto found = std::ranges::find(gSetup->outbox, file, &OutboxEntry::file);
        show_key_in_combo(dialog, IDC_SETUP_OUTBOX, found != gSetup->outbox.end() ? found->name : *reading->picture,
                          L"");
    } else {
        SendDlgItemMessageW(dialog, IDC_SETUP_OUTBOX, CB_SETCURSEL, 0, 0);
    }
    constexpr int kMargins[] = {IDC_SETUP_MARGIN_TOP, IDC_SETUP_MARGIN_BOTTOM, IDC_SETUP_MARGIN_LEFT,
                                IDC_SETUP_MARGIN_RIGHT};
    for (int i = 0; i < 4; ++i)
        SetDlgItemTextW(dialog, kMargins[i], reading->margins[i].c_str());
    if (reading->bodyFont)
        show_key_in_combo(dialog, IDC_SETUP_FONT, *reading->bodyFont, L"");
    if (reading->sizeCode)
        select_item_beginning(dialog, IDC_SETUP_FONT_SIZE, *reading->sizeCode);
    if (reading->lineSpace)
        show_key_in_combo(dialog, IDC_SETUP_LINE_SPACE, *reading->lineSpace, L"");
    if (reading->charSpace)
        show_key_in_combo(dialog, IDC_SETUP_CHAR_SPACE, *reading->charSpace, L"");
    if (reading->source)
        show_key_in_combo(dialog, IDC_SETUP_BINS, *reading->source, L"");
    tick(dialog, IDC_SETUP_AUTO_TITLE, reading->autoTitle.has_value());
    enable(dialog, IDC_SETUP_TITLE_FONT, reading->autoTitle.has_value());
    if (reading->autoTitle)
        show_key_in_combo(
            dialog, IDC_SETUP_TITLE_FONT,
            *reading->autoTitle == L"ON" ? get_message_text(L"Print/TitleDefaultFont") : *reading->autoTitle, L"");
    tick_one(dialog, kFormats, reading->format, true);
}

struct Preset {
    int control;
    std::wstring_view margins[4];
    std::wstring_view size, line, character;
    std::optional<std::wstring_view> sizeAdd;
};
constexpr Preset kPresets[] = {
    {IDC_SETUP_FORMAT_WORD, {L"2.54", L"2.54", L"2.03", L"2.03"}, L"T30 (12 points)", L"16", L"0", L"0"},
    {IDC_SETUP_FORMAT_DOS, {L"0", L"0", L"0", L"0"}, L"T24 (10 points)", L"6", L"12", std::nullopt},
    {IDC_SETUP_FORMAT_PROGRAM, {L"1.27", L"1.27", L"1.27", L"1.27"}, L"T20", L"2", L"2", std::nullopt},
};

void apply_preset(HWND dialog, const Preset& preset) {
    constexpr int kMargins[] = {IDC_SETUP_MARGIN_TOP, IDC_SETUP_MARGIN_BOTTOM, IDC_SETUP_MARGIN_LEFT,
                                IDC_SETUP_MARGIN_RIGHT};
    for (int i = 0; i < 4; ++i)
        SetDlgItemTextW(dialog, kMargins[i], std::wstring(preset.margins[i]).c_str());
    select_item_beginning(dialog, IDC_SETUP_FONT_SIZE, preset.size);
    show_key_in_combo(dialog, IDC_SETUP_LINE_SPACE, std::wstring(preset.line), L"");
    show_key_in_combo(dialog, IDC_SETUP_CHAR_SPACE, std::wstring(preset.character), L"");
    if (preset.sizeAdd)
        SetDlgItemTextW(dialog, IDC_SETUP_SIZE_ADD, std::wstring(*preset.sizeAdd).c_str());
}

void apply_to_document(HWND dialog) {
    if (!store_print_setup(dialog))
        return show_message_box(L"File/SaveError");
    if (!gCurrentDocument || refuse_if_read_only()) {
        gErrorKey = {};
        return show_message_box(L"Process/ReadOnly");
    }
    build_print_header(*gCurrentDocument, true);
    refresh_screen();
}

bool on_command(HWND dialog, int control) {
    switch (control) {
    case IDC_SETUP_PAGE_NUMBER: enable_page_number_controls(dialog, ticked(dialog, control)); return true;
    case IDC_SETUP_AUTO_TITLE: enable(dialog, IDC_SETUP_TITLE_FONT, ticked(dialog, control)); return true;
    case IDC_SETUP_PAPER_SYSTEM: choose_system_paper(dialog); return true;
    case IDC_SETUP_PAPER_CENTER_CUT:
    case IDC_SETUP_PAPER_CHECK: choose_fixed_paper(dialog, control); return true;
    case IDC_SETUP_PAPER_CUSTOM:
        choose_fixed_paper(dialog, control);
        SetFocus(GetDlgItem(dialog, IDC_SETUP_HEIGHT));
        return true;
    case IDC_SETUP_DUPLEX_LONG: tick(dialog, IDC_SETUP_DUPLEX_SHORT, false); return true;
    case IDC_SETUP_DUPLEX_SHORT: tick(dialog, IDC_SETUP_DUPLEX_LONG, false); return true;
    case IDC_SETUP_FONT_MAP:
        show_print_font_dialog();
        SetFocus(dialog);
        return true;
    case IDC_SETUP_APPLY: apply_to_document(dialog); return true;
    case IDC_SETUP_READ_HEADER: read_header_into_setup(dialog); return true;
    case IDC_SETUP_HELP: run_macro(L"[print_help]"); return true;
    case IDOK:
        if (!store_print_setup(dialog))
            show_message_box(L"File/SaveError");
        EndDialog(dialog, IDOK);
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    default:
        for (const Preset& preset : kPresets)
            if (preset.control == control) {
                apply_preset(dialog, preset);
                return true;
            }
        return false;
    }
}

INT_PTR CALLBACK print_setup_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        fill_print_setup(dialog);
        PostMessageW(dialog, kShownMessage, 0, 0);
        return TRUE;
    case kShownMessage:
        if (gMacroDialogShown)
            gMacroDialogShown(dialog);
        return TRUE;
    case WM_COMMAND:
        return HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0 ? on_command(dialog, LOWORD(wParam)) : FALSE;
    default: return FALSE;
    }
}

} // namespace

bool run_print_setup(HWND owner, std::wstring_view printer) {
    SetupState state{std::wstring(printer), {}, read_outbox_list()};
    const ScopedValue current(gSetup, &state);
    return DialogBoxParamW(gInstance, L"QX_PRINT_SETUP", owner, print_setup_dialog_proc, 0) == IDOK;
}
