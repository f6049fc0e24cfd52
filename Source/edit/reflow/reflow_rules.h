// What reflow follows: the REFLOW choices and the punctuation rules, which message.ini supplies.
#pragma once

#include <string>
#include <string_view>

// The choices of the REFLOW option.
struct ReflowChoices {
    bool keepBlanks = true;  // K: blanks in the text stay where they are
    bool latinBlank = false; // L: a blank between Latin and Chinese text, and typing a blank reflows
    bool alignWide = false;  // A: wide characters keep to columns of the line's own parity
    bool fill = false;       // F: every line but a paragraph's last is spread to the right margin
    bool splitWords = false; // J: a word that does not fit is split at the margin
};
extern ReflowChoices gReflowChoices;

// AUTOREFLOW: typing past the right margin, or deleting near it, reflows the paragraph.
extern bool gAutoReflow;

// MARGINQUERY: what reflow does when a paragraph's own indentation differs from the margins.
enum class MarginQuery { Ask, UseMargins, KeepIndentation };
extern MarginQuery gMarginQuery;

struct ReflowRules {
    std::wstring prefixPairs;       // opening and closing characters, in pairs, around a header's number
    std::wstring paragraphEndChars; // a line that ends in one ends its paragraph
    std::wstring postfixChars;      // a header pattern that ends in one hangs
    wchar_t openChar = L'(';        // of a bracketed header number
    wchar_t closeChar = L')';
    wchar_t postfix1 = L'.'; // punctuation that may follow a header's number, beside "." and ":"
    wchar_t postfix2 = L'.';
    wchar_t postfix3 = L'.';
};

// Read from message.ini on first use; init_reflow_rules reads them again.
const ReflowRules& reflow_rules();
void init_reflow_rules();

bool is_header_postfix(wchar_t unit);

// Closing punctuation that never begins a line and takes no blank before it.
bool is_closing_punctuation(wchar_t unit);
