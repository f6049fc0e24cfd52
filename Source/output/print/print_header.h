// The header line of "~" print codes that tells the print program how to lay out a text, built from the current
// print setting and put at the top of the text.
#pragma once

#include "output/print/print_settings.h"

#include "docstore/model/document.h"

#include <string>
#include <string_view>
#include <vector>

// A text has a header when its first line begins so.
constexpr std::wstring_view kHeaderStart = L"~{";

// The length of the document name that the last print run showed the print program; 0 for a marked region.
extern int gShownNameLength;

// The six page-number positions (top right, middle, left, then bottom) and the five page-number styles, from the
// message file.
std::vector<std::wstring> load_page_positions();
std::vector<std::wstring> load_page_types();

// Centimetres as the print program takes lengths: thousandths of an inch, cut toward zero. 0 for a text that is
// no number.
int centimetres_to_mils(std::wstring_view centimetres);

// The automatic title's font, or nothing when the setting has none: "ON" means the message's title font.
std::optional<std::wstring> auto_title_font(const PrintSetting& setting);

// The header's codes, in their fixed order, without the final ";".
std::wstring print_header_codes(const PrintSetting& setting, const std::vector<OutboxEntry>& outbox);

// Puts the current setting's header at the top of a document, replacing one that is there when
// forInsert, else keeping it. Without forInsert the document is a copy made for printing, whose automatic title and
// line numbers are then made too. The cursor keeps its line number.
void build_print_header(Document& document, bool forInsert);

// The copy's line numbers for the PROGRAM format, and the title that they add to the header.
void add_line_numbers(Document& document, std::wstring& header, std::wstring_view orient);

// The first paragraph of the copy as its title, in the title font, then the body font again.
void convert_title_lines(Document& document, std::wstring_view titleFont, std::wstring_view bodyFont,
                         std::wstring_view bodySize);
