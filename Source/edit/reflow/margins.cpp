#include "edit/reflow/margins.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"

bool gMarginsOn = false;
int gLeftMargin = 0;
int gParaMargin = 0;
int gRightMargin = kNoRightMargin;

namespace {

constexpr int kFirstValueToken = 2;
constexpr int kLastMarginColumn = kMaxLineUnits + 1;

struct Margins {
    int& left;
    int& right;
    int& para;
};

// The start-up profile runs with a stand-in document current, outside the ring: its margins are those that the
// documents opened later get.
bool documents_exist() {
    return gCurrentDocument && gDocumentCount > 0;
}

// Those that documents will get, as long as none is open.
Margins margins_to_set() {
    if (documents_exist())
        return {gLeftMargin, gRightMargin, gParaMargin};
    return {gDefaultLeftMargin, gDefaultRightMargin, gDefaultParaMargin};
}

// The user counts columns from 1, and keeps a margin with "*".
std::optional<int> parse_margin(std::wstring_view word, int kept) {
    if (word == L"*")
        return kept;
    const std::optional<int> number = eval_number(word);
    return number && *number >= 1 && *number - 1 <= kLastMarginColumn ? std::optional(*number - 1) : std::nullopt;
}

// False leaves them all as they were.
bool set_margin_columns(const OptionValue& value) {
    if (value.word_count() < 2)
        return false;
    const Margins margins = margins_to_set();
    const auto left = parse_margin(value.args.token(kFirstValueToken), margins.left);
    const auto right = parse_margin(value.args.token(kFirstValueToken + 1), margins.right);
    const auto para =
        value.word_count() > 2 ? parse_margin(value.args.token(kFirstValueToken + 2), margins.para) : left;
    if (!left || !right || !para || *left >= *right || *para >= *right)
        return false;
    margins.left = *left;
    margins.right = *right;
    margins.para = *para;
    return true;
}

void switch_margins(Document& document, bool on) {
    gMarginsOn = document.marginsOn = on;
    if (on && !document.marginsCommand.empty())
        run_text(MacroText(document.marginsCommand));
}

// Given in more words than the three margins, they are kept as the user wrote them, except that a margin kept with
// "*" is written as the number it kept: the command runs again whenever the document becomes current, when the
// margins in force may be another document's.
std::wstring command_of_words(const OptionValue& value) {
    const int margins[] = {gLeftMargin + 1, gRightMargin + 1, gParaMargin + 1};
    std::wstring command = L"[set margins ";
    for (int k = 0; k < std::ssize(margins); ++k) {
        const std::wstring_view word = value.args.token(kFirstValueToken + k);
        command += word == L"*" ? std::to_wstring(margins[k]) : std::wstring(word);
        command += L' ';
    }
    return concat(command, value.args.rest(kFirstValueToken + std::ssize(margins)), L"]");
}

// In a form the margins are the field's, which the document is not to keep.
void keep_margins(Document& document, const OptionValue& value, bool on) {
    constexpr int kMarginWords = 3;
    gMarginsOn = on;
    if (document.formMode && !document.inCommandLine)
        return;
    document.marginsOn = on;
    if (on)
        document.marginsCommand = value.word_count() > kMarginWords
                                      ? command_of_words(value)
                                      : margins_command(gLeftMargin, gRightMargin, gParaMargin);
}

void set_margins_option(const OptionValue& value) {
    if (value.word_count() == 1 && value.word != Switch::Other) {
        if (documents_exist())
            switch_margins(*gCurrentDocument, value.word == Switch::On);
        return;
    }
    const bool valid = set_margin_columns(value);
    if (documents_exist())
        keep_margins(*gCurrentDocument, value, valid);
    if (!valid)
        gErrorKey = L"Edit/MarginError";
}

constexpr OptionAction kMarginOptions[] = {{L"MARGINS", set_margins_option}};
const Registration kOptionsRegistered(kMarginOptions);

constexpr SysVarEntry kMarginVariables[] = {
    {L"Margins", &gMarginsOn},
    {L"Lmargin", +[] { return gLeftMargin + 1; }},
    {L"Rmargin", +[] { return gRightMargin + 1; }},
    {L"Pmargin", +[] { return gParaMargin + 1; }},
};
const Registration kVariablesRegistered(kMarginVariables);

} // namespace

std::wstring margins_command(int left, int right, int para) {
    return formatted(L"[set margins %d %d %d]", left + 1, right + 1, para + 1);
}
