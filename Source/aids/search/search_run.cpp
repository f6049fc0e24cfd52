#include "aids/search/search_run.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/replace_loop.h"
#include "aids/search/search_results.h"
#include "aids/search/search_state.h"
#include "aids/search/search_steps.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/ui/command_line.h"
#include "macro/variables/results.h"
#include "screen/bars/status_bar.h"
#include "screen/paint/display.h"

namespace {

constexpr int kShownPatternUnits = 40;

// With the anchors written in the pattern: "^" at its start, "^^" for column 0, "$" at its end. A backslash before
// either makes it plain text, and a regular expression keeps that backslash as its own escape.
void take_anchors_off_pattern() {
    SearchState& state = gSearchState;
    std::wstring effective = state.pattern;
    if (state.anchorMode == AnchorMode::InPattern) {
        state.anchor = {};
        if (effective.ends_with(L'$')) {
            const bool escaped = effective.size() >= 2 && effective[effective.size() - 2] == L'\\';
            if (!escaped) {
                state.anchor.end = EndAnchor::LastNonBlank;
                effective.pop_back();
            } else if (!gSearchIsRegex) {
                effective.erase(effective.size() - 2, 1);
            }
        }
        if (effective.starts_with(L"\\^")) {
            if (!gSearchIsRegex)
                effective.erase(0, 1);
        } else if (effective.starts_with(L"^^")) {
            state.anchor.start = StartAnchor::LineStart;
            effective.erase(0, 2);
        } else if (effective.starts_with(L'^')) {
            state.anchor.start = StartAnchor::FirstNonBlank;
            effective.erase(0, 1);
        }
    }
    state.effective = std::move(effective);
    state.patternLength = length_of(state.effective);
}

void go_to_starting_edge() {
    gSearchState.fromEdge = false;
    if (gSearchState.upward) {
        cursor_to_bottom();
        cursor_to_line_end();
    } else {
        cursor_to_top();
        cursor_to_column(0);
        run_entry_macro();
    }
    forget_found_place();
}

// A hit is stepped over by its first character, so that `find next` finds the next one.
void step_over_last_hit() {
    Document& document = *gCurrentDocument;
    const std::wstring_view line = line_text(document, document.currentLineNo);
    int units = 1;
    if (gSearchIsRegex)
        units = std::max(gLastRegexMatchLength, 1);
    else if (is_high_surrogate(unit_at(line, document.charIndex)))
        units = 2;
    document.charIndex += units;
}

void search_loop() {
    Document& document = *gCurrentDocument;
    const SearchState& state = gSearchState;
    gSearchCount = 0;
    const LineNo startLineNo = document.currentLineNo;
    if (!state.upward && state.lastFound == cursor_place())
        step_over_last_hit();
    int lastMatchLength = 0;
    FoundPlace lastHit;
    while (true) {
        if (document.bigFile)
            show_status_text(formatted(L"Searching... %d", gSearchCount));
        const StepResult result = state.upward ? search_step_backward() : search_step_forward();
        if (result != StepResult::Found)
            break;
        lastMatchLength = gRegexMatchLength;
        lastHit = cursor_place();
        write_search_result(ResultKind::Hit, gSearchCount);
        ++gSearchCount;
        if (!state.allHits)
            break;
        // An empty hit moves on by one unit; the anchors alone go on at the next line by themselves.
        if (!state.upward && !state.effective.empty())
            document.charIndex += gSearchIsRegex ? std::max(gRegexMatchLength, 1) : state.patternLength;
    }
    write_search_result(ResultKind::Summary, gSearchCount);
    if (gSearchIsRegex && gSearchCount > 0) {
        gSearchState.patternLength = lastMatchLength;
        gLastRegexMatchLength = lastMatchLength;
    }
    if (gSearchCount > 0) {
        // A run of all hits ends on the last one.
        select_line(lastHit.lineNo);
        document.charIndex = lastHit.charIndex;
        show_search_place(startLineNo);
        gSearchState.lastFound = cursor_place();
        gFoundHighlight = FoundHighlight::Search;
        gSearchFound = true;
        gSearchMissed = false;
        if (!state.toResults && !state.allHits) {
            gInfoKey = {};
            return;
        }
        show_status_text(format_message(L"String/SearchCount", gSearchCount, state.pattern));
        rewind_result_document();
        return;
    }
    gLastRegexMatchLength = 0;
    gSearchMissed = true;
    forget_result_document();
    show_status_text(format_message(L"String/SearchNotFound", state.pattern));
}

void draw_found_text(Frame& frame) {
    if (gFoundHighlight == FoundHighlight::None || !gCurrentDocument)
        return;
    Document& document = *gCurrentDocument;
    if (gSearchState.lastFound != cursor_place()) {
        gFoundHighlight = FoundHighlight::None;
        return;
    }
    const auto row = frame.view.cursorRow;
    if (frame.view.document != &document || !row)
        return;
    const bool afterReplace = gFoundHighlight == FoundHighlight::Replace;
    const int units = afterReplace ? gReplacedUnits : gSearchState.patternLength;
    const int start = afterReplace ? document.charIndex - units : document.charIndex;
    if (units <= 0 || start < 0)
        return;
    const std::wstring_view line = line_text(document, document.currentLineNo);
    const int firstColumn = column_of_index_padded(line, start);
    const int lastColumn = column_of_index_padded(line, start + units) - 1;
    const int shift = frame.view.firstShownColumn;
    highlight_screen_area(frame, {firstColumn - shift, *row, lastColumn - shift, *row}, kFound);
}

void cmd_find_next() {
    run_search(RunStart::FindNext);
}

void cmd_find_prev() {
    const ScopedValue flipped(gSearchState.upward, !gSearchState.upward);
    run_search();
}

constexpr ScreenOverlay kOverlays[] = {{ScreenOverlay::Layer::FoundText, draw_found_text}};
const Registration kOverlaysRegistered(kOverlays);

constexpr CommandEntry kRunCommands[] = {
    {L"find next", cmd_find_next},
    {L"find prev", cmd_find_prev},
};
const Registration kCommandsRegistered(kRunCommands);

} // namespace

std::wstring shortened(std::wstring_view text, int units) {
    return length_of(text) > units ? concat(text.substr(0, units), L"...") : std::wstring(text);
}

void show_search_place(LineNo fromLineNo) {
    Document& document = *gCurrentDocument;
    const LineNo reachedLineNo = document.currentLineNo;
    const int reachedIndex = document.charIndex;
    // A form is left to show a hit, which may lie in any field or outside the table.
    leave_form();
    select_line(fromLineNo);
    cursor_to_line(reachedLineNo);
    cursor_to_index(reachedIndex);
    run_entry_macro();
}

int run_search(RunStart start) {
    if (!gCurrentDocument)
        return -1;
    Document& document = *gCurrentDocument;
    gFindNextRunning = start == RunStart::FindNext;
    if (document.inCommandLine)
        leave_command_line();
    SearchState& state = gSearchState;
    state.patternLength = length_of(state.pattern);
    if (state.patternLength == 0 && state.anchorMode != AnchorMode::Dialog)
        return -1;
    show_status_text(format_message(L"String/Searching", shortened(state.pattern, kShownPatternUnits)));
    take_anchors_off_pattern();
    gSearchStart = cursor_place();
    const ScopedValue endLine(gSearchEndLineNo,
                              state.toResults && is_result_list(document) ? last_line_no(document) : LineNo{-1});
    if (state.fromEdge)
        go_to_starting_edge();
    if (state.operation == SearchOperation::Replace)
        replace_loop();
    else
        search_loop();
    gFindNextRunning = false;
    return 0;
}
