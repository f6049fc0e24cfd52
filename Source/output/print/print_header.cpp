#include "output/print/print_header.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/marks/mark.h"
#include "macro/services.h"

#include <algorithm>
#include <cwchar>

int gShownNameLength = 0;

namespace {

constexpr int kPositionCount = 6;
constexpr int kTypeCount = 5;
constexpr wchar_t kGraveIntroducer = L'`';
constexpr wchar_t kCircumflexIntroducer = L'^';

std::vector<std::wstring> load_names(std::wstring_view family, int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(get_message_text(formatted(L"Print/%s%d", family, i)));
    return names;
}

int index_in(const std::vector<std::wstring>& names, std::wstring_view name) {
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

void add_frame_picture(std::wstring& header, const PrintSetting& setting, const std::vector<OutboxEntry>& outbox) {
    const std::wstring name = setting.get(L"Outbox");
    const auto found = std::ranges::find(outbox, name, &OutboxEntry::name);
    if (found != outbox.end())
        header += formatted(L"~[G;%s\\outbox\\%s;300;300;300;300;-1];", gProgramDir, found->file);
}

void add_paper(std::wstring& header, const PrintSetting& setting) {
    const int code = setting.paper_code();
    if (code != 256) {
        header += formatted(L"~{??%d};", code);
        return;
    }
    const std::wstring paper = setting.get(L"PaperName");
    if (paper == get_message_text(L"Print/PaperCenterCut"))
        header += L"~{??256;5500;8500};";
    else if (paper == get_message_text(L"Print/PaperCheck"))
        header += L"~{??256;3346;6898};";
    else
        header += formatted(L"~{??%d;%d;%d};", 256, centimetres_to_mils(setting.get(L"PaperH")),
                            centimetres_to_mils(setting.get(L"PaperW")));
}

void add_resolution(std::wstring& header, const PrintSetting& setting) {
    const std::wstring ratio = setting.get(L"Ratio");
    const std::size_t percent = ratio.find(L'%');
    if (percent == ratio.npos)
        return;
    if (const int n = to_int(std::wstring_view(ratio).substr(0, percent)); n > 0)
        header += formatted(L"~P%d;", 18000 / n);
}

void add_orientation(std::wstring& header, const PrintSetting& setting) {
    constexpr std::pair<std::wstring_view, std::wstring_view> kOrients[] = {
        {L"VV", L"~J6H;"}, {L"VH", L"~J6V;"}, {L"HV", L"~J7H;"}, {L"HH", L"~J7V;"}};
    const std::wstring orient = setting.get(L"Orient");
    for (const auto& [name, code] : kOrients)
        if (orient == name)
            header += code;
}

void add_title_group(std::wstring& header, const PrintSetting& setting, const std::vector<OutboxEntry>& outbox) {
    const int position = setting.on(L"PageNo") ? index_in(load_page_positions(), setting.get(L"PageNoPosition")) : -1;
    if (position >= 0) {
        header += position < 3 ? L"~{UT;" : L"~{DT;";
        header += formatted(L"~[J%c];", L"RML"[position % 3]);
        if (setting.given(L"PageNoSize"))
            header += formatted(L"~%s;", setting.get(L"PageNoSize"));
        header += formatted(L"~[CF;%s];", setting.given(L"PageNoFont") ? setting.get(L"PageNoFont")
                                                                       : get_message_text(L"Print/DefaultFont"));
        if (setting.given(L"PageNoPrefix"))
            header += setting.get(L"PageNoPrefix");
        if (const int type = index_in(load_page_types(), setting.get(L"PageNoType")); type >= 0)
            header += formatted(L"~[FPAGE%d];", type);
        if (setting.given(L"PageNoPostfix"))
            header += setting.get(L"PageNoPostfix");
        add_frame_picture(header, setting, outbox);
        header += L"};";
    } else if (setting.given(L"Outbox") && setting.get(L"Outbox") != get_message_text(L"Print/NoOutBox")) {
        header += L"~{UT;";
        add_frame_picture(header, setting, outbox);
        header += L"};";
    }
}

void add_margin_code(std::wstring& header, const PrintSetting& setting, std::wstring_view key, wchar_t letter) {
    if (setting.given(key))
        header += formatted(L"~[M%c;%d];", letter, centimetres_to_mils(setting.get(key)));
}

std::wstring format_name(const PrintSetting& setting) {
    for (std::wstring_view name : {L"WORD", L"DOS", L"PROGRAM", L"USER"})
        if (equals_ignoring_case(setting.get(L"Format"), name))
            return std::wstring(name);
    return L"WORD";
}

std::wstring body_size_code(const PrintSetting& setting) {
    if (!setting.given(L"FontSize"))
        return L"T24";
    const std::wstring size = setting.get(L"FontSize");
    return size.substr(0, size.find(L' '));
}

std::wstring body_font(const PrintSetting& setting) {
    return setting.given(L"FontName") ? setting.get(L"FontName") : get_message_text(L"Print/TitleDefaultFont");
}

// Puts the header at the top, as an edit of the user's document would be: the working line is stored first and
// loaded again afterwards, the marks move with the lines, and the line operations record the undo step.
void place_header(Document& document, std::wstring_view header, bool forInsert) {
    const LineNo cursorLineNo = document.currentLineNo;
    if (line_text(document, 0).starts_with(kHeaderStart)) {
        if (forInsert)
            replace_line_at(document, 0, header);
    } else {
        insert_line_at(document, 0, header);
        shift_marks_for_insertion(document, 0, 1);
    }
    if (&document == gCurrentDocument)
        select_line(std::min(cursorLineNo, last_line_no(document)));
}

} // namespace

std::vector<std::wstring> load_page_positions() {
    return load_names(L"PagePosition", kPositionCount);
}

std::vector<std::wstring> load_page_types() {
    return load_names(L"PageType", kTypeCount);
}

int centimetres_to_mils(std::wstring_view centimetres) {
    const std::wstring text(trim_blanks(centimetres));
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || !(value > -1e6 && value < 1e6))
        return 0;
    return static_cast<int>(value * 1000 / 2.54);
}

std::optional<std::wstring> auto_title_font(const PrintSetting& setting) {
    const std::wstring value = setting.get(L"AutoTitle");
    if (value == L"NULL" || value == L"OFF" || trim_blanks(value).empty())
        return std::nullopt;
    return value == L"ON" ? get_message_text(L"Print/TitleDefaultFont") : value;
}

std::wstring print_header_codes(const PrintSetting& setting, const std::vector<OutboxEntry>& outbox) {
    std::wstring header;
    add_paper(header, setting);
    add_resolution(header, setting);
    add_orientation(header, setting);
    const bool program = setting.get(L"Format") == L"PROGRAM";
    if (!program)
        add_title_group(header, setting, outbox);
    add_margin_code(header, setting, L"MarginTop", L'T');
    add_margin_code(header, setting, L"MarginBottom", L'D');
    add_margin_code(header, setting, L"MarginLeft", L'L');
    add_margin_code(header, setting, L"MarginRight", L'R');
    if (setting.given(L"FontName"))
        header += formatted(L"~[CF;%s];", setting.get(L"FontName"));
    if (setting.given(L"FontSize"))
        header += formatted(L"~%s;", body_size_code(setting));
    if (!setting.on(L"66LINE") && setting.given(L"FontLineSpace"))
        header += formatted(L"~L%s;", setting.get(L"FontLineSpace"));
    if (setting.given(L"FontCharSpace"))
        header += formatted(L"~X%s;", setting.get(L"FontCharSpace"));
    header += formatted(L"~{SOURCE;%s};", setting.get(L"Source"));
    // A scale that is not given counts as 100.
    const auto scale = [&](std::wstring_view key) { return setting.given(key) ? setting.get(key) : L"100"; };
    if (scale(L"xScale") != L"100" || scale(L"yScale") != L"100")
        header += formatted(L"~{R;%s;%s};", scale(L"xScale"), scale(L"yScale"));
    if (!program && auto_title_font(setting))
        header += formatted(L"~{!AutoTitle;%s};", setting.get(L"AutoTitle"));
    header += formatted(L"~{!Format;%s};", format_name(setting));
    if (header.ends_with(L';'))
        header.pop_back();
    return header;
}

void build_print_header(Document& document, bool forInsert) {
    const PrintSetting setting = current_print_setting();
    std::wstring header = print_header_codes(setting, read_outbox_list());
    const bool program = setting.get(L"Format") == L"PROGRAM";
    if (!forInsert && !program)
        if (const std::optional<std::wstring> titleFont = auto_title_font(setting))
            convert_title_lines(document, *titleFont, body_font(setting), body_size_code(setting));
    if (!forInsert && program) {
        header.push_back(L';');
        add_line_numbers(document, header, setting.get(L"Orient"));
        if (header.ends_with(L';'))
            header.pop_back();
    }
    place_header(document, header, forInsert);
}

void add_line_numbers(Document& document, std::wstring& header, std::wstring_view orient) {
    const int digits = length_of(formatted(L"%I64d", document.totalLines));
    const std::wstring pattern = formatted(L"%%0%dd:  ", digits);
    wchar_t introducer = 0;
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo) {
        const std::wstring text(line_text(document, lineNo));
        if (contains(text, L'~'))
            introducer = kGraveIntroducer;
        replace_line_at(document, lineNo, concat(formatted(pattern, lineNo + 1), text));
    }
    if (introducer)
        for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo)
            if (contains(line_text(document, lineNo), kGraveIntroducer)) {
                introducer = kCircumflexIntroducer;
                break;
            }
    const int width = orient == L"VV" || orient == L"VH" ? 84 : 120;
    const int filler = width - gShownNameLength - 37;
    header += formatted(L"~{UT;~[JM];~T22;~U2; ~[FNAMEL];  Date:~[FDATE;yyyy/MM/dd];  Time:~[FTIME;hh:mm:ss];%s"
                        L"Page ~[FPAGE0]; ~U1;};",
                        std::wstring(filler > 0 ? filler : 0, L' '));
    if (introducer)
        header += formatted(L"~~%c;", introducer);
}

void convert_title_lines(Document& document, std::wstring_view titleFont, std::wstring_view bodyFont,
                         std::wstring_view bodySize) {
    const int n = 2 * to_int(bodySize.substr(std::min<std::size_t>(1, bodySize.size())));
    bool inTitle = false;
    for (LineNo lineNo = 0; lineNo < document.totalLines; ++lineNo) {
        const std::wstring text(line_text(document, lineNo));
        if (!inTitle && text.starts_with(kHeaderStart))
            continue;
        const std::wstring_view trimmed = trim_blanks(text);
        if (trimmed.empty()) {
            if (inTitle) {
                replace_line_at(document, lineNo, formatted(L"~[JL][CF;%s]%s;", bodyFont, bodySize));
                return;
            }
            continue;
        }
        replace_line_at(document, lineNo,
                        inTitle ? std::wstring(trimmed) : formatted(L"~[JM][CF;%s]T%d;%s", titleFont, n, trimmed));
        inTitle = true;
    }
}

namespace {

void cmd_InsertPrintCode() {
    read_current_print_section();
    build_print_header(*gCurrentDocument, true);
}

constexpr CommandEntry kHeaderCommands[] = {{L"InsertPrintCode", cmd_InsertPrintCode, kChangesDocument}};
const Registration kCommandsRegistered(kHeaderCommands);

} // namespace
