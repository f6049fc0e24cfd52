#include "edit/cursor/tab_stops.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/line_store.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"

#include <algorithm>

TabStops gTabStops;

namespace {

bool has_stops() {
    return gTabStops.on && !gTabStops.columns.empty();
}

int regular_stop_after(int column, int first, int step) {
    return column < first ? first : first + ((column - first) / step + 1) * step;
}

// The column lies right of the first stop.
int regular_stop_before(int column, int first, int step) {
    return first + (column - first - 1) / step * step;
}

} // namespace

int next_tab_column() {
    const EditTarget target = current_edit_target();
    const int column = target.column + std::max(next_grapheme(slice(target.text, target.index)).columns - 1, 0);
    const int defaultStop = regular_stop_after(column, 0, kDefaultTabWidth);
    if (!has_stops())
        return defaultStop;
    if (gTabStops.step > 0)
        return regular_stop_after(column, gTabStops.columns.front(), gTabStops.step);
    const auto next = std::ranges::find_if(gTabStops.columns, [&](int stop) { return stop > column; });
    return next == gTabStops.columns.end() ? defaultStop : *next;
}

int previous_tab_column() {
    const int column = current_edit_target().column;
    const int defaultStop = regular_stop_before(column, -kDefaultTabWidth, kDefaultTabWidth);
    if (!has_stops())
        return defaultStop;
    const std::vector<int>& stops = gTabStops.columns;
    if (column <= stops.front())
        return 0;
    if (gTabStops.step > 0)
        return regular_stop_before(column, stops.front(), gTabStops.step);
    const auto next = std::ranges::find_if(stops, [&](int stop) { return stop >= column; });
    return next == stops.end() ? std::max(stops.back(), defaultStop) : *std::prev(next);
}

void cursor_to_next_tab() {
    cursor_to_column(next_tab_column());
    snap_to_char_start();
    run_entry_macro();
}
