#include "aids/search/replace_loop.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/search/replace_question.h"
#include "aids/search/search_results.h"
#include "aids/search/search_run.h"
#include "aids/search/search_state.h"
#include "aids/search/search_steps.h"
#include "aids/search/text_match.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/caret.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/form.h"
#include "edit/typing/line_editing.h"
#include "edit/typing/typing.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "screen/bars/status_bar.h"
#include "screen/paint/refresh.h"

ReplaceAnswer (*gAskReplace)() = ask_replace_question;

namespace {

constexpr int kShownReplaceUnits = 22;
constexpr int kShownMissUnits = 60;

struct LoopState {
    LineNo lastShownLineNo = 0;
    bool stepped = false;      // moved over a hit so as not to find it again
    bool declined = false;     // the user said no
    bool lineReplaced = false; // a regular expression replaced all it matched in the rest of the line
};

// The hit is at the cursor, which moves on behind the replacement. False ends the run.
bool replace_by_regex(Document& document, LoopState& loop) {
    const LineNo lineNo = document.currentLineNo;
    const int start = document.charIndex;
    const std::wstring line = gLineBuf;
    struct Context {
        Document* document;
        LineNo lineNo;
        int start;
    } context{&document, lineNo, start};
    const auto passes = [](const RegexMatch& match, const void* data) {
        const auto& [doc, at, offset] = *static_cast<const Context*>(data);
        return hit_passes(*doc, at, offset + match.index, match.length);
    };
    RegexReplaced replaced;
    const auto tail = regex_replace_matches(std::wstring_view(line).substr(start), gSearchState.effective,
                                            gSearchState.replacement, passes, &context, replaced);
    if (!tail) {
        const std::wstring text =
            format_message(L"String/RegExpReplaceError", gSearchState.pattern, gSearchState.replacement);
        if (gReportRegexErrors)
            message_box(text.starts_with(L'/') ? std::wstring_view(text).substr(1) : std::wstring_view(text));
        gRegexMatchLength = 0;
        gErrorKey = L"Process/SyntaxError";
        gErrorContext = text.starts_with(L'/') ? text.substr(1) : text;
        return false;
    }
    const std::wstring changed = std::wstring(trim_end(concat(line.substr(0, start), *tail)));
    if (length_of(changed) > kMaxLineUnits) {
        gErrorKey = L"Edit/LineTooLong";
        return false;
    }
    gRegexMatchLength = replaced.count > 0 ? 1 : 0;
    if (changed != line) {
        gLineBuf = changed;
        store_line();
    }
    // The cursor goes behind the text that took the first match's place, as "$1" or "$&" made it.
    gReplacedUnits = replaced.firstEnd - replaced.firstStart;
    if (!gSearchState.upward)
        document.charIndex = std::min(start + replaced.firstEnd, length_of(gLineBuf));
    loop.lineReplaced = true;
    return true;
}

// What a regular expression put in is never searched again: going down, the run goes on at the next line. False when
// there is none.
bool move_past_replaced_line(Document& document, LoopState& loop, FoundPlace& resumeAt) {
    loop.lineReplaced = false;
    if (gSearchState.upward)
        return true;
    if (document.currentLineNo >= last_line_no(document))
        return false;
    resumeAt = cursor_place();
    select_line(document.currentLineNo + 1);
    document.charIndex = 0;
    return true;
}

// The field of a form that holds the whole hit.
std::optional<FormField> field_of_hit(const Document& document) {
    if (!in_form_mode() || gCrossLineHit)
        return std::nullopt;
    const int index = find_field_at(document.column, document.currentLineNo);
    if (index < 0)
        return std::nullopt;
    const FormField& field = gFormFields[index];
    const int end = index_at_column(gLineBuf, field.right_column + 1);
    if (document.charIndex + gSearchState.patternLength > end)
        return std::nullopt;
    return field;
}

// In a field the rest of its text moves and its borders stay. What would no longer fit is refused.
bool replace_in_field(Document& document, const FormField& field) {
    std::wstring& line = gLineBuf;
    const int at = document.charIndex;
    const int start = index_at_column(line, field.left_column);
    const int end = index_at_column(line, field.right_column + 1);
    std::wstring part =
        concat(slice(line, start, at), gSearchState.replacement, slice(line, at + gSearchState.patternLength, end));
    part.resize(last_non_blank(part) + 1);
    const int width = field.right_column - field.left_column + 1;
    if (display_width(part) > width) {
        gErrorKey = L"Form/FieldFull";
        return false;
    }
    line = concat(slice(line, 0, start), padded_to_width(part, width), slice(line, end));
    store_line();
    gReplacedUnits = length_of(gSearchState.replacement);
    if (!gSearchState.upward)
        document.charIndex = at + length_of(gSearchState.replacement);
    return true;
}

bool replace_plain(Document& document) {
    const LineNo lineNo = document.currentLineNo;
    const int at = document.charIndex;
    const std::wstring_view replacement = gSearchState.replacement;
    const int patternLength = gSearchState.patternLength;
    std::wstring& line = gLineBuf;
    if (const std::optional<FormField> field = field_of_hit(document))
        return replace_in_field(document, *field);
    if (gCrossLineHit && lineNo < last_line_no(document)) {
        // The hit ends in the next line, behind its leading blanks.
        const int inNextLine = patternLength - (length_of(line) - at);
        std::wstring next(line_text(document, lineNo + 1));
        const int indent = leading_blanks(next);
        next.erase(indent, std::min<std::size_t>(inNextLine, next.size() - indent));
        if (at + length_of(replacement) > kMaxLineUnits) {
            gErrorKey = L"Edit/LineTooLong";
            return false;
        }
        line = concat(line.substr(0, at), replacement);
        store_line();
        replace_line_at(document, lineNo + 1, next);
        load_working_line();
    } else {
        const int replaced = std::min(patternLength, std::max(length_of(line) - at, 0));
        if (length_of(line) - replaced + length_of(replacement) > kMaxLineUnits) {
            gErrorKey = L"Edit/LineTooLong";
            return false;
        }
        line.replace(std::min<std::size_t>(at, line.size()), replaced, replacement);
        store_line();
    }
    gReplacedUnits = length_of(replacement);
    if (!gSearchState.upward)
        document.charIndex = at + length_of(replacement);
    return true;
}

void run_pieces(LoopState& loop) {
    Document& document = *gCurrentDocument;
    const int at = document.charIndex;
    const LineNo hitLineNo = document.currentLineNo;
    cursor_to_index(at); // the commands go by the column too
    std::wstring line = gLineBuf;
    line.erase(at,
               std::min<std::size_t>(gSearchState.patternLength, line.size() - std::min<std::size_t>(at, line.size())));
    gLineBuf = line;
    store_line();
    const TypingMode mode = gTypingMode;
    set_caret_mode(TypingMode::Insert);
    using Kind = ReplacePiece::Kind;
    for (const ReplacePiece& piece : std::vector(gReplacePieces)) {
        switch (piece.kind) {
        case Kind::Split: run_text(MacroText(L"[split]")); break;
        case Kind::SplitAtLineStart: run_text(MacroText(L"[split][erase begin line]")); break;
        case Kind::Tab: run_text(MacroText(L"[tab]")); break;
        case Kind::Literal: type_string_in_mode(piece.text, TypingMode::Insert); break;
        case Kind::Commands: run_text(MacroText(piece.text)); break;
        case Kind::Nothing: break;
        }
        if (error_pending())
            break;
    }
    if (mode == TypingMode::Replace)
        set_caret_mode(TypingMode::Replace);
    // What the pieces typed: from the hit, or from the line's start when they opened lines.
    gReplacedUnits = document.currentLineNo == hitLineNo ? std::max(document.charIndex - at, 0) : document.charIndex;
    loop.lastShownLineNo = document.currentLineNo;
}

// Option D. False when the run is at its end.
bool delete_found_line(Document& document) {
    const LineNo lineNo = document.currentLineNo;
    cursor_to_index(document.charIndex);
    const bool wasLast = delete_line_keep();
    forget_found_place();
    if (gSearchState.upward) {
        if (lineNo == 0)
            return false;
        select_line(lineNo - 1);
        document.charIndex = length_of(gLineBuf);
        return true;
    }
    document.charIndex = 0;
    return !wasLast && document.totalLines > 0 && !(document.totalLines == 1 && gLineBuf.empty());
}

void show_hit(LoopState& loop) {
    show_search_place(loop.lastShownLineNo);
    loop.lastShownLineNo = gCurrentDocument->currentLineNo;
}

void report_outcome(Document& document, const LoopState& loop) {
    const SearchState& state = gSearchState;
    show_search_place(loop.lastShownLineNo);
    if (gSearchCount > 0) {
        if (!state.ask) {
            gSearchState.lastFound = cursor_place();
            gFoundHighlight = FoundHighlight::Replace;
        } else {
            forget_found_place();
            gFoundHighlight = FoundHighlight::None;
        }
        gSearchFound = true;
        gSearchMissed = false;
        if (loop.declined && loop.stepped && document.charIndex > 0)
            cursor_to_index(document.charIndex - 1);
        if (state.allHits)
            show_status_text(format_message(L"String/ReplaceCount", gSearchCount,
                                            shortened(state.pattern, kShownReplaceUnits),
                                            shortened(state.replacement, kShownReplaceUnits)));
        return;
    }
    // Nothing replaced: the step has put the cursor back where the run began, before any stepping over.
    gSearchFound = false;
    if (loop.declined)
        return;
    gSearchMissed = true;
    show_status_text(format_message(L"String/SearchNotFound", shortened(state.pattern, kShownMissUnits)));
}

} // namespace

void replace_loop() {
    Document& document = *gCurrentDocument;
    SearchState& state = gSearchState;
    if (is_read_only(document)) {
        gErrorKey = L"Process/ReadOnly";
        return;
    }
    const ScopedValue askedAtStart(state.ask, state.ask);
    gSearchCount = 0;
    LoopState loop{.lastShownLineNo = document.currentLineNo};
    if (!state.upward && state.lastFound == cursor_place()) {
        ++document.charIndex;
        loop.stepped = true;
    }
    FoundPlace resumeAt; // where the last regular-expression replacement left the cursor
    while (true) {
        if (loop.lineReplaced && !move_past_replaced_line(document, loop, resumeAt))
            break;
        const StepResult result = state.upward ? search_step_backward() : search_step_forward();
        if (result != StepResult::Found) {
            if (!resumeAt.is_none()) {
                select_line(resumeAt.lineNo);
                document.charIndex = resumeAt.charIndex;
            }
            break;
        }
        resumeAt = {};
        if (gSearchIsRegex)
            state.patternLength = gRegexMatchLength;
        if (state.ask || !state.allHits) {
            show_hit(loop);
            if (state.ask)
                gFoundHighlight = FoundHighlight::Search;
        }
        state.lastFound = cursor_place();
        if (state.ask) {
            refresh_screen();
            const ReplaceAnswer answer = gAskReplace();
            if (answer == ReplaceAnswer::Cancel) {
                loop.declined = true;
                loop.stepped = false;
                gErrorKey = {};
                break;
            }
            if (answer == ReplaceAnswer::No) {
                loop.declined = true;
                if (!state.upward) {
                    ++document.charIndex;
                    loop.stepped = true;
                }
                if (!state.allHits)
                    break;
                continue;
            }
            if (answer == ReplaceAnswer::All)
                state.ask = false;
        }
        // A hit in a table's cell is replaced within its field.
        const bool entersForm = gAutoForm && !document.formMode && line_has_box_joint(gLineBuf);
        if (entersForm)
            reenter_form();
        const ScopeExit leaveForm([entersForm] {
            if (entersForm)
                leave_form();
        });
        write_search_result(ResultKind::Hit, gSearchCount);
        ++gSearchCount;
        bool goOn = true;
        if (state.deleteLines)
            goOn = delete_found_line(document);
        else if (gSearchIsRegex)
            goOn = replace_by_regex(document, loop);
        else if (!gReplacePieces.empty())
            run_pieces(loop);
        else
            goOn = replace_plain(document);
        loop.declined = false;
        if (!goOn || error_pending() || !state.allHits)
            break;
    }
    write_search_result(ResultKind::Summary, gSearchCount);
    report_outcome(document, loop);
    update_status_bar();
}
