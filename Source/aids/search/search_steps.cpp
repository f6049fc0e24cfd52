#include "aids/search/search_steps.h"

#include "StdLib/text.h"
#include "aids/search/search_state.h"
#include "aids/search/text_match.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/marks/mark.h"
#include "macro/variables/results.h"
#include "screen/app/lifetime.h"
#include "screen/app/progress.h"
#include "screen/paint/refresh.h"

bool gReportRegexErrors = true;
ProgressDialog* gSearchProgress = nullptr;
LineNo gProgressBaseLine = 0;
LineNo gSearchEndLineNo = -1;

namespace {

constexpr LineNo kProgressEveryLines = 1000;

struct Place {
    LineNo lineNo = 0;
    int charIndex = 0;
};

MatchCase match_case() {
    return gSearchState.caseSensitive ? MatchCase::Match : MatchCase::Ignore;
}

HitRules hit_rules() {
    return {gSearchState.anchor, gSearchState.wholeWord};
}

// Only hits inside the current mark count for option M.
bool in_search_mark(Document& document, LineNo lineNo, int index) {
    const Mark& mark = *gCurrentMark;
    if (!mark.is_in(&document) || document.inCommandLine || !mark.covers_line(lineNo))
        return false;
    switch (mark.type) {
    case MarkType::Line: return true;
    case MarkType::Block: {
        const int column = column_of_index_padded(line_text(document, lineNo), index);
        return mark.covers_column(column);
    }
    case MarkType::Character: {
        const bool afterStart = lineNo > mark.firstLineNo || index >= mark.firstIndex;
        const bool beforeEnd = lineNo < mark.lastLineNo || (mark.lastIndex >= 0 && index <= mark.lastIndex);
        return afterStart && beforeEnd;
    }
    case MarkType::None: break;
    }
    return false;
}

bool below_search_mark(Document& document, LineNo lineNo) {
    return gSearchState.inMark && gCurrentMark->is_in(&document) && lineNo > gCurrentMark->lastLineNo;
}

bool above_search_mark(Document& document, LineNo lineNo) {
    return gSearchState.inMark && gCurrentMark->is_in(&document) && lineNo < gCurrentMark->firstLineNo;
}

LineNo search_end_line(Document& document) {
    return gSearchEndLineNo >= 0 ? std::min(gSearchEndLineNo, last_line_no(document)) : last_line_no(document);
}

std::wstring file_name_part(std::wstring_view fileName) {
    const std::size_t slash = fileName.find_last_of(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? fileName : fileName.substr(slash + 1));
}

// False when the user has broken off.
bool keep_going(Document& document, LineNo lineNo) {
    if (!gBatchMode && poll_user_break())
        return false;
    if (!gSearchProgress)
        return true;
    const LineNo done = lineNo - gProgressBaseLine;
    const LineNo total = std::max<LineNo>(document.totalLines - gProgressBaseLine, 1);
    if (done <= 0 || done % kProgressEveryLines != 0)
        return true;
    const int percent = static_cast<int>(done * 100 / total);
    const std::wstring text =
        format_message(L"BigFile/ProgressSearchFormat", file_name_part(document.fileName), percent, L'%');
    if (!gSearchProgress->set_progress(text, done, total)) {
        gErrorKey = L"Process/UserBreak";
        return false;
    }
    return true;
}

// Puts the cursor of the current document on a place, with the working line loaded there. The column of a hit is
// worked out once the run shows it (show_search_place): over many hits, that would take most of the time.
void place_cursor(Document& document, const Place& place, bool withColumn) {
    select_line(place.lineNo);
    document.charIndex = place.charIndex;
    if (withColumn)
        document.column = column_of_index_padded(gLineBuf, place.charIndex);
}

StepResult finish(Document& document, StepResult result, const Place& found, const Place& stepStart) {
    if (result == StepResult::Found) {
        place_cursor(document, found, false);
    } else {
        const Place back = gSearchCount == 0 ? Place{gSearchStart.lineNo, gSearchStart.charIndex} : stepStart;
        if (back.lineNo >= 0 && back.lineNo <= last_line_no(document))
            place_cursor(document, back, true);
        else
            load_working_line();
    }
    gSearchFound = result == StepResult::Found;
    return result;
}

struct Hit {
    int index = 0;
    int length = 0;
};

// The first hit at or after `from` in a text, by the pattern alone.
std::optional<Hit> find_hit(std::wstring_view text, int from) {
    const std::wstring_view pattern = gSearchState.effective;
    if (!gSearchIsRegex) {
        const auto index = find_forward(text, pattern, from, match_case());
        return index ? std::optional(Hit{*index, length_of(pattern)}) : std::nullopt;
    }
    bool failed = false;
    const auto match = regex_find(text, pattern, from, failed);
    gRegexMatchLength = match ? match->length : 0;
    if (failed)
        report_regex_search_error(gSearchState.pattern);
    return match ? std::optional(Hit{match->index, match->length}) : std::nullopt;
}

// Plain: the hit must end at or before `end`. A regular expression: its match must begin before it.
std::optional<Hit> find_last_hit(std::wstring_view text, int end) {
    const std::wstring_view pattern = gSearchState.effective;
    if (!gSearchIsRegex) {
        const int index = find_backward_in_line(text, pattern, end, match_case());
        return index >= 0 ? std::optional(Hit{index, length_of(pattern)}) : std::nullopt;
    }
    bool failed = false;
    const auto match = regex_find_last(text, pattern, end, failed);
    gRegexMatchLength = match ? match->length : 0;
    if (failed)
        report_regex_search_error(gSearchState.pattern);
    return match ? std::optional(Hit{match->index, match->length}) : std::nullopt;
}

// The place where the anchors alone are met in a line, or none.
std::optional<int> anchor_place(std::wstring_view line) {
    const SearchAnchor anchor = gSearchState.anchor;
    const bool bothSet = anchor.start != StartAnchor::None && anchor.end != EndAnchor::None;
    if (bothSet)
        return line.empty() ? std::optional(0) : std::nullopt;
    if (anchor.end != EndAnchor::None)
        return length_of(line);
    if (anchor.start == StartAnchor::FirstNonBlank) {
        const std::size_t first = line.find_first_not_of(L' ');
        return first == std::wstring_view::npos ? 0 : static_cast<int>(first);
    }
    return 0;
}

// The anchors alone: one place in each line at most. Once the run has found something, or for `find next`, a place
// where the cursor already stands is the last hit and is passed over.
StepResult anchors_alone_step(bool upward) {
    Document& document = *gCurrentDocument;
    const Place stepStart{document.currentLineNo, document.charIndex};
    const bool continuing = gSearchCount > 0 || gFindNextRunning;
    for (LineNo lineNo = stepStart.lineNo;; lineNo += upward ? -1 : 1) {
        if (lineNo < 0 || lineNo > search_end_line(document) || below_search_mark(document, lineNo) ||
            (upward && above_search_mark(document, lineNo)))
            return finish(document, StepResult::NotFound, {}, stepStart);
        if (!keep_going(document, lineNo))
            return finish(document, StepResult::Broken, {}, stepStart);
        const auto place = anchor_place(line_text(document, lineNo));
        if (!place)
            continue;
        if (lineNo == stepStart.lineNo) {
            const int cursor = stepStart.charIndex;
            const bool ahead = upward ? *place <= cursor : *place >= cursor;
            if (!ahead || (continuing && *place == cursor))
                continue;
        }
        if (gSearchState.inMark && !in_search_mark(document, lineNo, *place))
            continue;
        return finish(document, StepResult::Found, {lineNo, *place}, stepStart);
    }
}

} // namespace

bool hit_passes(Document& document, LineNo lineNo, int index, int length) {
    if (gSearchState.inMark && !in_search_mark(document, lineNo, index))
        return false;
    return check_search_anchors(line_text(document, lineNo), index, length, hit_rules()) == HitVerdict::Accepted;
}

std::wstring build_cross_line_text(Document& document, LineNo lineNo) {
    std::wstring text(line_text(document, lineNo));
    if (lineNo >= last_line_no(document))
        return text;
    const std::wstring_view next = line_text(document, lineNo + 1);
    if (gSearchIsRegex && !gSearchLineEnd.empty())
        return concat(text, gSearchLineEnd, next);
    return concat(text, trim_start(next));
}

StepResult search_step_forward() {
    Document& document = *gCurrentDocument;
    gCrossLineHit = false;
    if (gSearchState.effective.empty())
        return anchors_alone_step(false);
    const Place stepStart{document.currentLineNo, document.charIndex};
    const bool across = gSearchState.acrossLines;
    LineNo lineNo = stepStart.lineNo;
    int from = std::max(stepStart.charIndex, 0);
    std::wstring crossText;
    while (true) {
        if (!keep_going(document, lineNo))
            return finish(document, StepResult::Broken, {}, stepStart);
        if (across)
            crossText = build_cross_line_text(document, lineNo);
        const std::wstring_view line = line_text(document, lineNo);
        const std::wstring_view text = across ? std::wstring_view(crossText) : line;
        while (true) {
            const auto hit = find_hit(text, from);
            if (!hit) {
                if (error_pending())
                    return finish(document, StepResult::NotFound, {}, stepStart);
                break;
            }
            const int lineLength = length_of(line);
            bool passOver = false;
            bool crossing = false;
            if (across && hit->index >= lineLength)
                break; // it begins in the next line, where it will be found
            if (across && hit->index + hit->length > lineLength)
                crossing = true;
            if (gSearchState.inMark && !in_search_mark(document, lineNo, hit->index))
                passOver = true;
            if (!passOver) {
                // A hit that runs into the next line ends there: what follows it, and where it ends, is read from the
                // joined text.
                const HitVerdict verdict =
                    check_search_anchors(crossing ? text : line, hit->index, hit->length, hit_rules());
                if (verdict == HitVerdict::NoneInLine)
                    break;
                passOver = verdict == HitVerdict::Rejected;
            }
            if (!passOver) {
                gCrossLineHit = crossing;
                return finish(document, StepResult::Found, {lineNo, hit->index}, stepStart);
            }
            if (hit->index + (gSearchIsRegex ? 0 : hit->length) > length_of(text))
                break;
            from = hit->index + 1;
        }
        if (lineNo >= search_end_line(document) || below_search_mark(document, lineNo + 1))
            return finish(document, StepResult::NotFound, {}, stepStart);
        ++lineNo;
        from = 0;
    }
}

StepResult search_step_backward() {
    Document& document = *gCurrentDocument;
    gCrossLineHit = false;
    if (gSearchState.effective.empty())
        return anchors_alone_step(true);
    const Place stepStart{document.currentLineNo, document.charIndex};
    const int patternLength = length_of(gSearchState.effective);
    LineNo lineNo = stepStart.lineNo;
    std::wstring_view line = line_text(document, lineNo);
    const bool onLastHit = gSearchState.lastFound == FoundPlace{&document, stepStart.lineNo, stepStart.charIndex};
    int end = onLastHit ? (patternLength == 1 || gSearchState.allHits ? stepStart.charIndex : stepStart.charIndex + 1)
                        : std::min(stepStart.charIndex + patternLength - 1, length_of(line));
    if (gSearchIsRegex)
        end = stepStart.charIndex;
    if (!keep_going(document, lineNo))
        return finish(document, StepResult::Broken, {}, stepStart);
    while (true) {
        const auto hit = end < 0 ? std::nullopt : find_last_hit(line, end);
        if (!hit && error_pending())
            return finish(document, StepResult::NotFound, {}, stepStart);
        bool nextLine = !hit;
        if (hit) {
            bool passOver = gSearchState.inMark && !in_search_mark(document, lineNo, hit->index);
            if (!passOver) {
                const HitVerdict verdict = check_search_anchors(line, hit->index, hit->length, hit_rules());
                nextLine = verdict == HitVerdict::NoneInLine;
                passOver = verdict == HitVerdict::Rejected;
            }
            if (!passOver && !nextLine)
                return finish(document, StepResult::Found, {lineNo, hit->index}, stepStart);
            if (!nextLine) {
                // Try again further left: the next try must begin before this one.
                end = gSearchIsRegex ? hit->index : hit->index + patternLength - 1;
                nextLine = hit->index == 0;
            }
        }
        if (nextLine) {
            if (lineNo == 0 || above_search_mark(document, lineNo - 1))
                return finish(document, StepResult::NotFound, {}, stepStart);
            --lineNo;
            if (!keep_going(document, lineNo))
                return finish(document, StepResult::Broken, {}, stepStart);
            line = line_text(document, lineNo);
            end = gSearchIsRegex ? length_of(line) + 1 : length_of(line);
        }
    }
}

void report_regex_search_error(std::wstring_view pattern) {
    gRegexMatchLength = 0;
    if (!gReportRegexErrors || error_pending())
        return;
    const std::wstring text = format_message(L"String/RegExpSearchError", pattern);
    refresh_screen();
    message_box(text.starts_with(L'/') ? std::wstring_view(text).substr(1) : get_message_text(text));
    gErrorKey = L"Process/SyntaxError";
    gErrorContext = text.starts_with(L'/') ? text.substr(1) : text;
}
