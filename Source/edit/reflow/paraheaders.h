// Paragraph headers: the numbering or bullet that opens a paragraph, which reflow hangs the paragraph's other lines
// from, and which `next paraheader` counts on.
#pragma once

#include "docstore/model/document.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Filled by the PARAHEADER option, normally from the start-up profile.
struct HeaderLists {
    std::wstring numerals;                  // such as Chinese digits: up to five of them and a postfix make a header
    std::vector<std::wstring> numeralLists; // the lists of numerals as they were given, each counting on its own
    std::wstring repeatChars;   // bullets that stay the same: ". " and its group, and every character of X..Y
    std::wstring sequenceChars; // bullets that count up: "* " and its group, in order
    std::vector<std::wstring> patterns;
};
extern HeaderLists gHeaderLists;

void add_paraheader_rule(std::wstring_view value);

struct ParaHeader {
    int headerColumn = 0; // display columns
    int textColumn = 0;   // where the text after the header begins: the hanging indent
};

// At the line's start, after its blanks. Some rules hold only where the line above ends a paragraph, which is asked
// only when it matters.
std::optional<ParaHeader> find_paraheader(std::wstring_view line, int rightMargin,
                                          const std::function<bool()>& previousEndsParagraph);

// 1 when the units are a header's number, 0 when not, -1 when they are too long to be one.
int is_header_number(std::wstring_view units);

enum class NumeralStyle { Digits, WithUnits, FullWidth };
struct ChineseNumber {
    int value = 0;
    NumeralStyle style = NumeralStyle::Digits;
};

// 一百二十三, 十二, 一千零五, 一二三 or １２３.
std::optional<ChineseNumber> chinese_numeral_to_number(std::wstring_view text);

// The header that follows the model in its own style: 一、 gives 二、, (9) gives (10).
std::wstring next_paraheader(std::wstring_view model);

// In the current margins.
bool previous_line_ends_paragraph(Document& document, LineNo lineNo);
std::optional<ParaHeader> header_of_line(Document& document, LineNo lineNo);
