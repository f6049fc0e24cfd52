#include "edit/reflow/paragraph.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/browse/listing.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/cursor/cursor.h"
#include "edit/cursor/entry_markers.h"
#include "edit/cursor/text_lines.h"
#include "edit/drawing/box_chars.h"
#include "edit/forms/field_job.h"
#include "edit/marks/mark.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paraheaders.h"
#include "edit/typing/typing.h"
#include "macro/services.h"
#include "screen/app/environment.h"
#include "screen/paint/color_rules.h"

#include <algorithm>

int gFirstLineIndent = 0;
int gContinuationIndent = 0;
int gMarginAnswer = -2;
bool gReflowBlankTyped = false;
bool gReflowPullBack = false;
bool gReflowUnfinished = false;

namespace {

// A line indented this far is a table or a block of its own, never running text.
constexpr int kDeepIndent = 24;

struct LineFacts {
    bool exists = false;
    int indent = 0;
    int length = 0;
    std::optional<ParaHeader> header;
};

LineFacts facts_of(Document& document, LineNo lineNo) {
    if (lineNo < 0 || lineNo > last_line_no(document))
        return {};
    const std::wstring_view text = line_text(document, lineNo);
    const int length = length_of(text);
    return {true, leading_blanks(text), length, header_of_line(document, lineNo)};
}

int indent_of(Document& document, LineNo lineNo) {
    return leading_blanks(line_text(document, lineNo));
}

bool is_blank_line(Document& document, LineNo lineNo) {
    return trim_end(line_text(document, lineNo)).empty();
}

// The rules of line_margins that weigh the lines below, which a first line at the paragraph margin also comes to.
LineMargins margins_by_neighbours(const LineFacts& p, const LineFacts& c, const LineFacts& n, const LineFacts& n2,
                                  std::wstring_view line) {
    const LineMargins defaults{gLeftMargin, gParaMargin};
    if (n.indent > c.indent && unit_at(line, index_at_column(line, n.indent) - 1) == L' ')
        return {n.indent, c.indent};
    if (c.indent == gLeftMargin && p.indent == gParaMargin)
        return {gLeftMargin, gLeftMargin};
    if (n.indent < c.indent && n.length > 0)
        return {c.indent, c.indent};
    if (n.indent != n2.indent || n.length == 0 || n2.length == 0)
        return defaults;
    return {n.indent, c.indent};
}

// A line that reaches no nearer to the right margin than this has nothing to reflow yet.
constexpr int kReflowDistance = 3;

bool short_of_margin(std::wstring_view line) {
    return gRightMargin - display_width(line) > kReflowDistance;
}

// For a line near the margin.
bool reflow_while_typing_due(const std::wstring& line, bool force) {
    // A listing's entries are names and columns, which its commands read back.
    if (line_has_box_joint(line) || is_listing_document())
        return false;
    if (gReflowBlankTyped && gCurrentDocument->charIndex >= length_of(line))
        return false;
    // Replacing reflows as soon as a character stands in the margin's column.
    const int width = display_width(line);
    return force || width > gRightMargin + 1 || (gTypingMode == TypingMode::Replace && width == gRightMargin + 1);
}

// Below a line that starts at the left edge, ideographic spaces that open a line are as many columns of blanks, so
// that the indentation is weighed in columns. The cursor keeps its column.
void widen_ideographic_indent(Document& document) {
    constexpr int kMostColumns = 128;
    const LineNo lineNo = document.currentLineNo;
    if (lineNo == 0 || unit_at(gLineBuf, 0) != L'\u3000' || leading_blanks(line_text(document, lineNo - 1)) > 0)
        return;
    const int run = leading_blanks(gLineBuf, L" \u3000");
    const int columns = display_width(slice(gLineBuf, 0, run));
    if (columns > kMostColumns)
        return;
    const int column = document.column;
    gLineBuf.replace(0, run, columns, L' ');
    store_line();
    cursor_to_column(column);
}

// A deleting key at the paragraph's continuation indentation takes one blank more, so that the line can be pulled
// back to the indentation of the lines around it.
void pull_back_blank(Document& document) {
    const int index = document.charIndex;
    if (!gReflowPullBack || index >= leading_blanks(gLineBuf) || document.column != gContinuationIndent)
        return;
    gLineBuf.erase(index, 1);
    store_line();
    if (gFirstLineIndent == gContinuationIndent + 1)
        gFirstLineIndent = gContinuationIndent;
}

// The cursor, as the non-blank units before it from the start of its line, and the blanks between the last of them
// and the cursor: reflow keeps the units in order, and may take blanks away or turn them into a line break, and a
// hyphen of a split word may come or go. Standing on a word, the cursor belongs to that word; on a blank or past the
// end, to the word before it.
struct CursorInText {
    std::wstring units;
    int blanks = 0;
    bool onWord = false;
};

CursorInText cursor_in_text(std::wstring_view line, int index) {
    const std::wstring_view before = slice(line, 0, index);
    CursorInText cursor;
    for (const wchar_t unit : before)
        if (unit != L' ')
            cursor.units += unit;
    cursor.blanks = static_cast<int>(before.size() - 1 - before.find_last_not_of(L' '));
    cursor.onWord = index < length_of(line) && line[index] != L' ';
    return cursor;
}

// A cursor in front of a word stays in front of it, on the next line when the blanks before it became the line break;
// any other stays behind the same character and as many blanks.
void place_cursor_in_text(Document& document, LineNo firstLineNo, const CursorInText& cursor) {
    cursor_to_line(firstLineNo);
    if (cursor.units.empty())
        return;
    const bool beforeNextWord = cursor.blanks > 0 && cursor.onWord;
    std::size_t matched = 0;
    LineNo afterLine = -1;
    int afterIndex = 0;
    for (LineNo lineNo = firstLineNo; lineNo <= last_line_no(document); ++lineNo) {
        const std::wstring_view text = line_text(document, lineNo);
        for (int index = 0; index < length_of(text); ++index) {
            if (text[index] == L' ')
                continue;
            if (afterLine >= 0) {
                cursor_to_line(lineNo);
                cursor_to_index(index);
                return;
            }
            // A hyphen that the reflow took away, or one that it put in.
            while (matched < cursor.units.size() && cursor.units[matched] == L'-' && text[index] != L'-')
                ++matched;
            if (matched < cursor.units.size() && text[index] == L'-' && cursor.units[matched] != L'-')
                continue;
            if (++matched == cursor.units.size()) {
                afterLine = lineNo, afterIndex = index + 1;
                if (!beforeNextWord) {
                    cursor_to_line(lineNo);
                    cursor_to_index(afterIndex + cursor.blanks);
                    return;
                }
            }
        }
    }
    if (afterLine >= 0) {
        cursor_to_line(afterLine);
        cursor_to_index(afterIndex + cursor.blanks);
    }
}

struct Range {
    LineNo first = 0;
    LineNo last = 0;
    bool toDocumentEnd = false; // its text runs to the end of the document
};

// The lines to reflow; none when the cursor was moved on to the next text instead.
std::optional<Range> reflow_range(Document& document, ReflowMode mode) {
    const Mark& mark = *gCurrentMark;
    if (mode != ReflowMode::Typing && mark.is_in(&document) && mark.type == MarkType::Line)
        return Range{mark.firstLineNo, mark.lastLineNo, mark.lastLineNo >= last_line_no(document)};
    const LineNo cursor = document.currentLineNo;
    if (cursor >= last_line_no(document) && is_blank_line(document, cursor)) {
        gErrorKey = L"Cursor/EndOfFile";
        return std::nullopt;
    }
    if (!is_text_line(document, cursor)) {
        for (LineNo lineNo = cursor + 1; lineNo <= last_line_no(document); ++lineNo) {
            const TextLine* line = find_line(document, lineNo);
            if (is_text_line(document, lineNo) || (line->length > 0 && (line->flags & kParagraphStart))) {
                cursor_to_line(lineNo);
                break;
            }
        }
        return std::nullopt;
    }
    const LineNo end = find_paragraph_end(document, cursor);
    if (end < 0)
        return Range{cursor, last_line_no(document), !is_blank_line(document, last_line_no(document))};
    return Range{cursor, std::max(end - 1, cursor)};
}

bool weigh_indentation(Document& document) {
    const LineNo cursor = document.currentLineNo;
    if (const auto header = header_of_line(document, cursor)) {
        gFirstLineIndent = header->headerColumn, gContinuationIndent = header->textColumn;
        gMarginAnswer = 0;
        return true;
    }
    const int a = indent_of(document, cursor);
    const int b = cursor < last_line_no(document) ? indent_of(document, cursor + 1) : 0;
    const int l = gLeftMargin, p = gParaMargin;
    const auto own = [&](int answer) { gFirstLineIndent = a, gContinuationIndent = b, gMarginAnswer = answer; };
    const auto margins = [&] { gFirstLineIndent = p, gContinuationIndent = l, gMarginAnswer = 1; };
    if ((a == b && b == l && l == p) || (a != b && l != p && a == p)) {
        own(-2);
        return true;
    }
    // A field's text always starts at its edges.
    if (gFieldJobActive) {
        margins();
        return true;
    }
    switch (gMarginQuery) {
    case MarginQuery::UseMargins: margins(); return true;
    case MarginQuery::KeepIndentation: own(0); return true;
    case MarginQuery::Ask: break;
    }
    switch (message_box(get_message_text(L"Reflow/MarginDiff"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: margins(); return true;
    case IDNO: own(0); return true;
    default: gMarginAnswer = -1; return false;
    }
}

// Blank lines at the end of the range stay as they are.
LineNo last_text_line(Document& document, const Range& range) {
    LineNo last = range.last;
    while (last > range.first && is_blank_line(document, last))
        --last;
    return last;
}

std::vector<std::wstring> filled_lines(Document& document, const Range& range) {
    std::vector<std::wstring> texts;
    for (LineNo lineNo = range.first; lineNo <= range.last; ++lineNo)
        texts.emplace_back(line_text(document, lineNo));
    const std::vector<std::wstring_view> views(texts.begin(), texts.end());
    const FillSettings settings{gFirstLineIndent, gContinuationIndent, gRightMargin, gReflowChoices};
    // In a profile, where protected words are defined, they are text like any other.
    const bool isProfile = contains(to_upper(document.fileName), L".PRO");
    std::vector<std::wstring> lines =
        reflow_text(views, settings, isProfile ? std::vector<std::wstring>() : protected_words());
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

// A paragraph that runs to the document's end is always written afresh.
bool fits_already(Document& document, const Range& range) {
    if (range.first != range.last || range.toDocumentEnd)
        return false;
    const std::wstring_view text = line_text(document, range.first);
    return display_width(text) <= gRightMargin + 1 &&
           (gMarginAnswer != 1 || indent_of(document, range.first) == gParaMargin);
}

void replace_lines(Document& document, const Range& range, const std::vector<std::wstring>& lines) {
    const LineNo count = static_cast<LineNo>(lines.size());
    for (LineNo k = 0; k < count; ++k)
        insert_line_at(document, range.last + 1 + k, lines[k]);
    shift_marks_for_insertion(document, range.last + 1, count);
    const LineNo old = range.last - range.first + 1;
    delete_lines(document, range.first, old);
    shift_marks_for_deletion(document, range.first, old);
}

// To the next line that holds text.
void cursor_to_next_paragraph(Document& document, LineNo after) {
    if (after > last_line_no(document)) {
        cursor_to_line(last_line_no(document));
        cursor_to_column(0);
        return;
    }
    LineNo lineNo = after;
    while (lineNo < last_line_no(document) && is_blank_line(document, lineNo))
        ++lineNo;
    if (lineNo < last_line_no(document) && is_protected_line(document, lineNo))
        ++lineNo;
    cursor_to_line(lineNo);
    cursor_to_column(0);
    run_entry_macro();
}

} // namespace

LineMargins line_margins(Document& document, LineNo lineNo) {
    const LineMargins defaults{gLeftMargin, gParaMargin};
    const std::wstring line(line_text(document, lineNo));
    if (line.empty() || gReflowUnfinished)
        return defaults;
    const LineFacts p = lineNo > 0 ? facts_of(document, lineNo - 1) : LineFacts{};
    const LineFacts c = facts_of(document, lineNo);
    const LineFacts n = facts_of(document, lineNo + 1);
    const LineFacts n2 = facts_of(document, lineNo + 2);
    const auto both = [](int indent) { return LineMargins{indent, indent}; };
    if (n.indent >= kDeepIndent)
        return both(c.indent);
    if (gReflowBlankTyped && document.charIndex <= c.indent)
        return {n.indent, c.indent};
    if (c.header)
        return {c.header->textColumn, c.header->headerColumn};
    if (p.header || n.header || c.indent == p.indent)
        return both(c.indent);
    if (c.indent == n.indent && n.length > 0)
        return c.indent == gParaMargin && n2.indent == gLeftMargin ? defaults : both(c.indent);
    if (c.indent == p.indent - 4 && (c.indent != n.indent + 4 || n.indent == 0))
        return both(c.indent);
    const bool hangs = !gEdition.isOrlith && c.indent == n.indent + 4;
    if (hangs && n.length > 0)
        return {n.indent, c.indent};
    if (hangs || n.length == 0)
        return c.indent != gParaMargin ? both(c.indent) : margins_by_neighbours(p, c, n, n2, line);
    return margins_by_neighbours(p, c, n, n2, line);
}

LineNo find_paragraph_end(Document& document, LineNo start) {
    const LineMargins margins = line_margins(document, start);
    const int l = margins.left, f = margins.first;
    int previous = kMaxLineUnits + 1;
    for (LineNo x = start; x <= last_line_no(document); ++x) {
        const bool hasHeader = header_of_line(document, x).has_value();
        if (x != start && hasHeader)
            return x;
        if (hasHeader && x < last_line_no(document) && header_of_line(document, x + 1))
            return x + 1;
        if (find_line(document, x)->flags & kParagraphStart)
            return x;
        const int indent = indent_of(document, x);
        if (x == start && l < f && indent == f && x + 2 <= last_line_no(document) && indent_of(document, x + 1) == f &&
            indent_of(document, x + 2) == l)
            return start;
        if (!is_text_line(document, x) || line_has_box_joint(line_text(document, x)) || indent >= kDeepIndent)
            return x;
        int u = indent;
        if (unit_at(line_text(document, x), u) == L'(' && u == previous + 1)
            --u;
        if (x != start && ((u - previous) * (f - l) > 0 || (f == l && u != l)))
            return x;
        previous = u;
    }
    return -1;
}

bool reflow_paragraph(ReflowMode mode) {
    const FieldJob job;
    if (job)
        mark_into_field_job();
    Document& document = *gCurrentDocument;
    // A listing's columns are read back by position.
    if (is_listing_document())
        return false;
    const ScopedValue inText(document.inCommandLine, false);
    const Mark& mark = *gCurrentMark;
    const LineNo startLineNo = document.currentLineNo;
    if (mode != ReflowMode::Typing && mark.is_in(&document) && (mark.type == MarkType::Line || mark.isField))
        cursor_to_line(mark.firstLineNo);
    if (!gMarginsOn) {
        gErrorKey = L"Edit/RequireMargin";
        return false;
    }
    if (mode == ReflowMode::Command && !gLineBuf.empty() && !weigh_indentation(document)) {
        // Cancelled: the cursor goes back to where it was before it went to the mark.
        cursor_to_line(startLineNo);
        return false;
    }
    std::optional<Range> range = reflow_range(document, mode);
    if (!range)
        return false;
    range->last = last_text_line(document, *range);
    if (mode != ReflowMode::Typing && fits_already(document, *range)) {
        cursor_to_next_paragraph(document, range->last + 1);
        return true;
    }
    const std::vector<std::wstring> lines = filled_lines(document, *range);
    replace_lines(document, *range, lines);
    if (mode != ReflowMode::Typing)
        cursor_to_next_paragraph(document, range->first + static_cast<LineNo>(lines.size()));
    return true;
}

bool reflow_while_typing(bool force) {
    Document& document = *gCurrentDocument;
    if (short_of_margin(gLineBuf))
        return false;
    if (!reflow_while_typing_due(gLineBuf, force))
        return true;
    // A blank typed before a blank steps over it, onto the word that follows.
    if (gReflowBlankTyped && gTypingMode == TypingMode::Insert && unit_at(gLineBuf, document.charIndex) == L' ')
        cursor_to_index(document.charIndex + 1);
    widen_ideographic_indent(document);
    if (indent_of(document, document.currentLineNo) >= kDeepIndent && !gFieldJobActive)
        return false;
    const LineNo lineNo = document.currentLineNo;
    const LineMargins margins = line_margins(document, lineNo);
    gContinuationIndent = margins.left;
    gFirstLineIndent = margins.first;
    pull_back_blank(document);
    const CursorInText cursor = cursor_in_text(gLineBuf, document.charIndex);
    // The reflow is to see no mark.
    push_mark();
    const ScopeExit popMark([] { pop_mark(); });
    if (reflow_paragraph(ReflowMode::Typing))
        place_cursor_in_text(document, lineNo, cursor);
    return true;
}

namespace {

void cmd_reflow() {
    reflow_paragraph(ReflowMode::Command);
}

void cmd_force_reflow() {
    if (gMarginsOn && gAutoReflow && !gCurrentDocument->formMode && !gVerticalTyping)
        reflow_while_typing(true);
}

constexpr CommandEntry kReflowCommands[] = {
    {L"reflow", cmd_reflow, kChangesDocument},
    {L"force reflow", cmd_force_reflow, kChangesDocument},
};
const Registration kCommandsRegistered(kReflowCommands);

} // namespace
