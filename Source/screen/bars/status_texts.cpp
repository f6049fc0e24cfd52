// What the status bar and the window title say about the current document.
#include "screen/bars/status_bar.h"

#include "StdLib/path.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/options/option.h"
#include "macro/variables/clock.h"
#include "output/services.h"
#include "screen/app/environment.h"
#include "screen/app/main_window.h"
#include "screen/cells/width_classes.h"

std::wstring gCaption;

namespace {

std::wstring gShownTitle;
const Document* gCharCodeDocument = nullptr; // the one whose character the status bar shows

void show_char_code(const Document& document) {
    // The character stays while the cursor is in the command line, but not one of another document.
    if (document.inCommandLine && &document == gCharCodeDocument)
        return;
    gCharCodeDocument = &document;
    const CodePoint underCursor = code_point_at(gLineBuf, document.charIndex);
    const char32_t code = underCursor.units > 0 ? underCursor.value : U' ';
    const std::wstring text = code <= UINT8_MAX
                                  ? formatted(L"%s %02Xh %d", to_utf16(code), code, code)
                                  : formatted(L"%s %04Xh W%d", to_utf16(code), code, char_class(code).width);
    set_status_part(StatusPart::Character, text);
}

std::wstring_view line_end_name(LineEnd lineEnd) {
    return lineEnd == LineEnd::CrLf ? L"CRLF" : lineEnd == LineEnd::Lf ? L"LF" : L"CR";
}

void show_encoding_status(const Document& document) {
    const int codePage = actual_code_page(document.codePage);
    const std::wstring name = code_page_name(codePage).value_or(formatted(L"CP%d", codePage));
    const bool hasMark = document.bom && is_unicode_code_page(codePage);
    set_status_part(StatusPart::Encoding,
                    concat(name, hasMark ? L" BOM" : L"", L" / ", line_end_name(document.lineEnd)));
}

void show_margins(const Document& document) {
    if (gScreenReflow)
        return set_status_part(StatusPart::Margins, get_message_text(L"Hscreen/ScrenReflow"));
    const std::wstring_view numbers = slice(document.marginsCommand, length_of(L"[set margins "));
    set_status_part(StatusPart::Margins, gMarginsOn ? concat(get_message_text(L"Hscreen/Margin"), numbers) : L"");
}

std::wstring window_title(const Document& document) {
    if (!gCaption.empty())
        return formatted(L"%s -- %s (%s) %c", gProductTitle, gCaption, document.fileName,
                         document.modified ? L'*' : L' ');
    const bool hasFile = !is_pseudo_document(document);
    const std::wstring_view name = hasFile ? file_name_of(document.fileName) : document.fileName;
    const std::wstring_view folder = hasFile ? trim_end(folder_of(document.fileName), L"\\") : L"";
    return concat(name, document.modified ? L" *" : L"", folder.empty() ? L"" : L" at ", folder, L" - ", gProductTitle);
}

void update_window_title(const Document& document) {
    std::wstring title = window_title(document);
    if (gNewVersionKnown)
        title += get_message_text(L"Register/NewVersionTitle");
    if (title != gShownTitle) {
        gShownTitle = title;
        SetWindowTextW(gMainWindow, title.c_str());
    }
}

bool lies_within(std::wstring_view folder, std::wstring_view outer) {
    return starts_with_ignoring_case(concat(folder, L"\\"), concat(trim_end(outer, L"\\"), L"\\"));
}

std::wstring working_folder_text() {
    const std::wstring folder = current_folder();
    if (lies_within(folder, gDocumentsDir))
        return get_message_text(L"Hscreen/MyDocument");
    return lies_within(folder, gDesktopDir) ? get_message_text(L"Hscreen/Desktop") : folder;
}

std::wstring date_and_folder() {
    SYSTEMTIME now{};
    gLocalTimeCall(&now);
    return formatted(L"%s (%c)      %s%s", date_text(now),
                     unit_at(get_message_text(L"Hscreen/Week"), now.wDayOfWeek, L' '),
                     get_message_text(L"Hscreen/WorkPath"), working_folder_text());
}

void set_caption(const OptionValue& value) {
    gCaption = value.text;
}

// TIMER is kept for macros to read; setting it only brings the bar up to date.
void set_timer(const OptionValue&) {
    update_status_bar();
}

constexpr OptionAction kTitleOptions[] = {{L"CAPTION", set_caption}, {L"TIMER", set_timer}};
const Registration kOptionsRegistered(kTitleOptions);

} // namespace

void update_status_bar() {
    if (!gCurrentDocument)
        return;
    const Document& document = *gCurrentDocument;
    show_char_code(document);
    show_encoding_status(document);
    show_cursor_position();
    show_cursor_mode();
    show_margins(document);
    update_window_title(document);
}

void update_status_items() {
    set_status_part(StatusPart::Message, status_text().empty() ? date_and_folder() : status_text());
}
