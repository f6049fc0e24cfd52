// The TABS option: "on", "off", "FIRST +STEP", or a list of columns counted from 1.
#include "edit/cursor/tab_stops.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "macro/options/option.h"

#include <algorithm>

namespace {

std::optional<TabStops> switched_stops(std::wstring_view word) {
    TabStops stops = gTabStops;
    stops.on = starts_with_ignoring_case(word, L"ON");
    return stops.on || starts_with_ignoring_case(word, L"OFF") ? std::optional(stops) : std::nullopt;
}

int column_of(std::wstring_view word) {
    return std::clamp(to_int(word), 0, kMaxLineUnits) - 1;
}

std::optional<TabStops> repeating_stops(std::wstring_view firstWord, std::wstring_view stepWord) {
    const int step = std::min(to_int(stepWord), kMaxLineUnits);
    if (step <= 0)
        return {};
    return TabStops{.on = true, .columns = {column_of(firstWord)}, .step = step};
}

std::optional<TabStops> listed_stops(std::wstring_view text) {
    TabStops stops{.on = true};
    int previous = -1;
    for (const std::wstring_view word : split(text, L' ')) {
        if (word.empty() || std::ssize(stops.columns) == kMaxTabStops)
            continue;
        const int column = column_of(word);
        if (column <= std::exchange(previous, column))
            return {};
        // No Tab can end at the start of a line, and Shift+Tab ends there anyway.
        if (column > 0)
            stops.columns.push_back(column);
    }
    return stops;
}

std::optional<TabStops> parse_tab_stops(const OptionValue& value) {
    if (value.word_count() == 1)
        return switched_stops(value.text);
    if (value.word_count() == 2 && value.args.token(3).starts_with(L'+'))
        return repeating_stops(value.args.token(2), value.args.token(3));
    return listed_stops(value.text);
}

void set_tabs(const OptionValue& value) {
    if (const std::optional<TabStops> stops = parse_tab_stops(value)) {
        gTabStops = *stops;
    } else {
        gTabStops.on = false;
        gErrorKey = L"Edit/TabError";
    }
}

constexpr OptionAction kTabOptions[] = {{L"TABS", set_tabs}};
const Registration kOptionsRegistered(kTabOptions);

} // namespace
