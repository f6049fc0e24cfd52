#include "edit/reflow/reflow_rules.h"

#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/services.h"

#include <optional>

ReflowChoices gReflowChoices;
bool gAutoReflow = false;
MarginQuery gMarginQuery = MarginQuery::Ask;

namespace {

constexpr int kPairUnits = 29;
constexpr int kPostfixUnits = 9;

std::optional<ReflowRules> gRules;

std::wstring rule_text(MessageKey key, int units) {
    return std::wstring(truncated(get_message_text(key), units));
}

wchar_t first_unit(MessageKey key) {
    return unit_at(get_message_text(key), 0, L' ');
}

// The value's first letter chooses; "NO" and a third letter switch a choice off.
void set_reflow_option(const OptionValue& value) {
    ReflowChoices& c = gReflowChoices;
    switch (to_upper(unit_at(value.text, 0))) {
    case L'A': c.alignWide = true, c.latinBlank = false, c.keepBlanks = false; break;
    case L'C': c.latinBlank = false, c.alignWide = false; break;
    case L'F': c.fill = true; break;
    case L'J': c.splitWords = true; break;
    case L'K': c.keepBlanks = true, c.latinBlank = false, c.alignWide = false; break;
    case L'L': c.latinBlank = true, c.alignWide = false; break;
    case L'O': c.keepBlanks = false; break;
    case L'N':
        switch (to_upper(unit_at(value.text, 2))) {
        case L'A': c.alignWide = false; break;
        case L'F': c.fill = false; break;
        case L'J': c.splitWords = false; break;
        default: break;
        }
        break;
    default: reject_option_value();
    }
}

void set_margin_query_option(const OptionValue& value) {
    if (starts_with_ignoring_case(value.text, L"on"))
        gMarginQuery = MarginQuery::Ask;
    else if (starts_with_ignoring_case(value.text, L"change"))
        gMarginQuery = MarginQuery::UseMargins;
    else if (starts_with_ignoring_case(value.text, L"nochange"))
        gMarginQuery = MarginQuery::KeepIndentation;
}

constexpr OptionAction kReflowOptions[] = {
    {L"AUTOREFLOW", &gAutoReflow},
    {L"REFLOW", set_reflow_option},
    {L"MARGINQUERY", set_margin_query_option},
};
const Registration kOptionsRegistered(kReflowOptions);

constexpr SysVarEntry kReflowVariables[] = {
    {L"AutoReflow", &gAutoReflow},
};
const Registration kVariablesRegistered(kReflowVariables);

} // namespace

void init_reflow_rules() {
    ReflowRules rules;
    rules.prefixPairs = rule_text(L"Reflow/Prefix", kPairUnits);
    rules.paragraphEndChars = rule_text(L"Reflow/EndParaChar", kPairUnits);
    rules.postfixChars = rule_text(L"Reflow/Postfix", kPostfixUnits);
    rules.openChar = first_unit(L"Reflow/LChar");
    rules.closeChar = first_unit(L"Reflow/RChar");
    rules.postfix1 = first_unit(L"Reflow/Postfix1");
    rules.postfix2 = first_unit(L"Reflow/Postfix2");
    rules.postfix3 = first_unit(L"Reflow/Postfix3");
    gRules = std::move(rules);
}

const ReflowRules& reflow_rules() {
    if (!gRules)
        init_reflow_rules();
    return *gRules;
}

bool is_header_postfix(wchar_t unit) {
    const ReflowRules& rules = reflow_rules();
    return unit == L'.' || unit == L':' || unit == rules.postfix1 || unit == rules.postfix2 || unit == rules.postfix3;
}

bool is_closing_punctuation(wchar_t unit) {
    return contains(std::wstring_view(L"。；，：︰？！"), unit);
}
