#include "edit/forms/field_job.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/margins.h"
#include "edit/reflow/paraheaders.h"
#include "edit/reflow/reflow_rules.h"
#include "edit/typing/typing.h"
#include "screen/paint/color_rules.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

bool gFieldJobActive = false;

namespace {

enum class MarkState { None, MovedIn, CopiedIn };

struct Job {
    std::unique_ptr<Document> scratch;
    Document* owner = nullptr;
    FormField field;
    LineNo startLineNo = 0;
    int startColumn = 0;
    bool marginsOn = false;
    int leftMargin = 0;
    int paraMargin = 0;
    int rightMargin = 0;
    bool verticalTyping = false;
    MarkState markState = MarkState::None;
    Mark savedMark;
    // The field's lines as the command found them.
    std::vector<std::wstring> before;
    // A mark elsewhere is copied here for the while: a document of its own keeps it apart from the field's lines.
    std::unique_ptr<Document> copy;
};

Job gJob;

void begin_field_job() {
    Document& owner = *gCurrentDocument;
    gJob.owner = &owner;
    gJob.field = gCurrentFieldBox;
    gJob.startLineNo = owner.currentLineNo;
    gJob.startColumn = owner.column;
    gJob.marginsOn = gMarginsOn;
    gJob.leftMargin = gLeftMargin;
    gJob.paraMargin = gParaMargin;
    gJob.rightMargin = gRightMargin;
    gJob.verticalTyping = gVerticalTyping;
    gJob.markState = MarkState::None;

    const FormField& field = gJob.field;
    gLeftMargin = gParaMargin = 0;
    gMarginsOn = !gVerticalTyping;
    gRightMargin = gVerticalTyping ? 0 : field.width() - 1;

    gJob.scratch = std::make_unique<Document>();
    Document& scratch = *gJob.scratch;
    scratch.fileName = L".FormJob";
    gJob.before = field_lines(owner, field);
    for (const std::wstring& line : gJob.before)
        append_line(scratch, line);
    const int column = std::max(owner.column - field.left_column, 0);
    const LineNo lineNo = std::clamp<LineNo>(owner.currentLineNo - field.top_line, 0, scratch.totalLines - 1);
    make_current(scratch);
    select_line(lineNo);
    scratch.row = static_cast<int>(std::min<LineNo>(lineNo, owner.row));
    cursor_to_column(column);
    gFieldJobActive = true;
}

// Reflow may take blanks away or put them in, and hyphens where it splits a Latin word; every other unit it keeps,
// in order. By these units a place in the text is found again.
bool is_kept_unit(wchar_t unit) {
    return unit != L' ' && unit != L'-';
}

bool is_blank_text(std::wstring_view text) {
    return trim_blanks(text, L" \u3000").empty();
}

// The cursor in a run of lines, told by the kept units before it. Right behind a character of its line, as after
// one typed, it stays behind that one; else on the character at it, or at its distance from the one before.
struct RunPlace {
    int keptBefore = 0;
    bool onKeptUnit = false;
    int blanksAfter = 0;
};

RunPlace place_in_run(std::span<const std::wstring> lines, std::size_t lineIndex, int index) {
    RunPlace place;
    for (std::size_t k = 0; k < lineIndex; ++k)
        place.keptBefore += static_cast<int>(std::ranges::count_if(lines[k], is_kept_unit));
    const std::wstring_view line = lines[lineIndex];
    int keptEnd = 0;
    for (int k = 0; k < std::min(index, length_of(line)); ++k)
        if (is_kept_unit(line[k])) {
            ++place.keptBefore;
            keptEnd = k + 1;
        }
    const bool behindKeptUnit = index > 0 && index <= length_of(line) && is_kept_unit(line[index - 1]);
    place.onKeptUnit = !behindKeptUnit && index < length_of(line) && is_kept_unit(line[index]);
    place.blanksAfter = place.onKeptUnit ? 0 : index - keptEnd;
    return place;
}

std::pair<std::size_t, int> find_in_run(std::span<const std::wstring> lines, const RunPlace& place) {
    if (!place.onKeptUnit && place.keptBefore == 0)
        return {0, place.blanksAfter};
    int seen = 0;
    for (std::size_t k = 0; k < lines.size(); ++k)
        for (int index = 0; index < length_of(lines[k]); ++index) {
            if (!is_kept_unit(lines[k][index]))
                continue;
            if (place.onKeptUnit && seen == place.keptBefore)
                return {k, index};
            if (++seen == place.keptBefore && !place.onKeptUnit)
                return {k, index + 1 + place.blanksAfter};
        }
    return {lines.size() - 1, length_of(lines.back())};
}

// Whether reflow would go on from this text into the next line: not from an empty line, nor from one that ends a
// paragraph.
bool paragraph_goes_on(std::wstring_view text) {
    const std::wstring_view kept = trim_end(text, L" \u3000");
    return !kept.empty() && reflow_rules().paragraphEndChars.find(kept.back()) == std::wstring::npos;
}

// Within a field a paragraph ends at an empty line, after a line that ends one, and before a header.
bool goes_on_into_next(Document& scratch, LineNo lineNo) {
    return lineNo + 1 < scratch.totalLines && paragraph_goes_on(line_text(scratch, lineNo)) &&
           !is_blank_text(line_text(scratch, lineNo + 1)) && !header_of_line(scratch, lineNo + 1);
}

// As reflow fills a field's lines: between its margins, with the user's choices, but not spread, as the text is
// filled again at every key that overflows it.
FillSettings field_fill(int width, int firstIndent, int continuationIndent) {
    ReflowChoices choices = gReflowChoices;
    choices.fill = false;
    return {firstIndent, continuationIndent, std::max(width - 1, 0), choices};
}

std::vector<std::wstring> refilled(std::span<const std::wstring> lines, const FillSettings& settings) {
    const std::vector<std::wstring_view> views(lines.begin(), lines.end());
    std::vector<std::wstring> filled = reflow_text(views, settings, protected_words());
    if (filled.empty())
        filled.emplace_back();
    return filled;
}

// Whether reflow would take the start of the lower line up into the upper one.
bool would_take_up(std::wstring_view upper, std::wstring_view lower, int width) {
    const std::wstring lines[] = {std::wstring(upper), std::wstring(lower)};
    const std::vector<std::wstring> filled =
        refilled(lines, field_fill(width, leading_blanks(upper), leading_blanks(lower)));
    const auto kept = [](std::wstring_view text) { return std::ranges::count_if(text, is_kept_unit); };
    return kept(filled.front()) > kept(upper);
}

struct ScratchCursor {
    LineNo lineNo = 0;
    int index = 0;
};

// Fills the lines from `first` to `last`, one paragraph, anew as reflow fills them, and keeps the cursor on its
// character. Gives the last of the lines that took their place.
LineNo refill_lines(Document& scratch, LineNo first, LineNo last, int width, ScratchCursor& cursor) {
    std::vector<std::wstring> lines;
    for (LineNo lineNo = first; lineNo <= last; ++lineNo)
        lines.emplace_back(line_text(scratch, lineNo));
    const std::optional<ParaHeader> header = header_of_line(scratch, first);
    // An indent leaves room for a character two columns wide, or that character would be pushed past the field's
    // edge, where writing the field back cuts it off.
    const int deepestIndent = std::max(width - 2, 0);
    const int continuation = header ? header->textColumn : last > first ? leading_blanks(lines[1]) : 0;
    const std::vector<std::wstring> filled =
        refilled(lines, field_fill(width, std::min(leading_blanks(lines.front()), deepestIndent),
                                   std::min(continuation, deepestIndent)));

    const LineNo oldCount = last - first + 1;
    const LineNo newCount = std::ssize(filled);
    if (cursor.lineNo >= first && cursor.lineNo <= last) {
        const RunPlace place = place_in_run(lines, static_cast<std::size_t>(cursor.lineNo - first), cursor.index);
        const auto [lineIndex, index] = find_in_run(filled, place);
        cursor = {first + static_cast<LineNo>(lineIndex), index};
    } else if (cursor.lineNo > last) {
        cursor.lineNo += newCount - oldCount;
    }
    for (LineNo k = 0; k < std::min(oldCount, newCount); ++k)
        replace_line_at(scratch, first + k, filled[static_cast<std::size_t>(k)]);
    for (LineNo k = oldCount; k < newCount; ++k)
        insert_line_at(scratch, first + k, filled[static_cast<std::size_t>(k)]);
    if (newCount < oldCount)
        delete_lines(scratch, first + newCount, oldCount - newCount);
    return first + newCount - 1;
}

// What the line pushed past the field's edge goes on into the lines that follow, joined to each as reflow joins
// lines, until one takes it in or the paragraph ends. Gives the last line that changed.
LineNo carry_down(Document& scratch, LineNo lineNo, int width, ScratchCursor& cursor) {
    LineNo pushed = refill_lines(scratch, lineNo, lineNo, width, cursor);
    while (goes_on_into_next(scratch, pushed)) {
        const LineNo from = pushed;
        pushed = refill_lines(scratch, from, from + 1, width, cursor);
        if (pushed == from)
            break;
    }
    return pushed;
}

// The line above the cursor's takes up the start of the cursor's line where the command made room for it, as a
// blank typed into a word carried down with the text behind it. Each line that gives up text takes up the start of
// the next in turn. Where a line could take the next one's start before, the user broke the text there, and it
// stays broken.
void fill_up(Document& scratch, LineNo upper, int width, ScratchCursor& cursor) {
    for (;;) {
        const std::wstring lowerBefore(line_text(scratch, upper + 1));
        const LineNo last = refill_lines(scratch, upper, upper + 1, width, cursor);
        if (!goes_on_into_next(scratch, last))
            return;
        const std::wstring_view next = line_text(scratch, last + 1);
        if (would_take_up(lowerBefore, next, width) || !would_take_up(line_text(scratch, last), next, width))
            return;
        upper = last;
    }
}

std::optional<LineNo> line_to_fill_up(Document& scratch, std::span<const std::wstring> before, int width,
                                      LineNo cursorLineNo) {
    const LineNo upper = cursorLineNo - 1;
    if (upper < 0 || scratch.totalLines != std::ssize(before) || cursorLineNo >= scratch.totalLines)
        return std::nullopt;
    const std::wstring_view above = line_text(scratch, upper);
    const std::wstring_view here = line_text(scratch, cursorLineNo);
    const std::wstring_view hereBefore = before[static_cast<std::size_t>(cursorLineNo)];
    if (above != before[static_cast<std::size_t>(upper)] || here == hereBefore || !goes_on_into_next(scratch, upper))
        return std::nullopt;
    if (!would_take_up(above, here, width) || would_take_up(above, hereBefore, width))
        return std::nullopt;
    return upper;
}

// The field's text is kept within its width as reflow keeps a paragraph within the margins: what a line pushes out
// goes on into the lines below, and room made at a line's start takes up what the line above can hold. Nothing is
// lost, and the cursor keeps to its character.
void wrap_to_field(Document& scratch, std::span<const std::wstring> before, int width, ScratchCursor& cursor) {
    if (const std::optional<LineNo> upper = line_to_fill_up(scratch, before, width, cursor.lineNo))
        fill_up(scratch, *upper, width, cursor);
    for (LineNo lineNo = 0; lineNo < scratch.totalLines; ++lineNo)
        if (display_width(line_text(scratch, lineNo)) > width)
            lineNo = carry_down(scratch, lineNo, width, cursor);
}

void drop_empty_lines_below(Document& scratch, LineNo lineNo) {
    while (scratch.totalLines > std::max<LineNo>(lineNo + 1, 1) && line_text(scratch, scratch.totalLines - 1).empty())
        delete_lines(scratch, scratch.totalLines - 1, 1);
}

// The lines come in below the field's last one, and every field that reaches down to there grows with it.
void grow_field(Document& owner, LineNo count) {
    const LineNo bottomLineNo = gJob.field.bottom_line;
    grow_table_below(owner, bottomLineNo, count);
    for (FormField& field : gFormFields) {
        if (field.top_line > bottomLineNo)
            field.top_line += count;
        if (field.bottom_line >= bottomLineNo)
            field.bottom_line += count;
    }
    gJob.field.bottom_line += count;
    if (gCurrentField >= 0 && gCurrentField < std::ssize(gFormFields))
        gCurrentFieldBox = gFormFields[gCurrentField];
}

void restore_settings() {
    gMarginsOn = gJob.marginsOn;
    gLeftMargin = gJob.leftMargin;
    gParaMargin = gJob.paraMargin;
    gRightMargin = gJob.rightMargin;
    gVerticalTyping = gJob.verticalTyping;
}

// Moves that met the scratch copy's edges are no errors to the user, who is inside a table.
void forget_edge_errors() {
    constexpr std::wstring_view kEdgeErrors[] = {L"Cursor/EndOfFile", L"Cursor/BeginOfFile", L"Cursor/BeginOfLine"};
    if (std::ranges::find(kEdgeErrors, gErrorKey) != std::end(kEdgeErrors))
        gErrorKey = {};
}

// A character mark counts its ends in the owner's lines, which hold the borders and the cells to the left; the scratch
// copy's lines begin at the field. What the mark holds beyond the field is left out.
void move_characters_into(Mark& mark, Document& owner, const FormField& field, Document& scratch) {
    const auto field_index = [&](LineNo lineNo, int index) {
        return index - index_at_column(line_text(owner, lineNo), field.left_column);
    };
    const std::wstring_view lastLine = line_text(owner, mark.lastLineNo);
    const bool endsBeyond = mark.lastLineNo > field.bottom_line ||
                            column_of_index_padded(lastLine, std::max(mark.lastIndex, 0)) > field.right_column;
    mark.firstIndex = std::max(field_index(mark.firstLineNo, mark.firstIndex), 0);
    mark.firstLineNo -= field.top_line;
    mark.lastLineNo = std::min(mark.lastLineNo, field.bottom_line) - field.top_line;
    mark.lastLineNo = std::min(mark.lastLineNo, scratch.totalLines - 1);
    const int lastUnits = length_of(line_text(scratch, mark.lastLineNo));
    if (endsBeyond)
        mark.lastIndex = lastUnits - 1;
    else if (mark.lastIndex >= 0)
        mark.lastIndex = std::min(field_index(gJob.savedMark.lastLineNo, mark.lastIndex), lastUnits - 1);
    mark.firstColumn = column_of_index_padded(line_text(scratch, mark.firstLineNo), mark.firstIndex);
    mark.lastColumn =
        mark.lastIndex < 0 ? -1 : column_of_index_padded(line_text(scratch, mark.lastLineNo), mark.lastIndex + 1) - 1;
}

// A character mark elsewhere comes in as the text that it holds, and within a field only the field's share of each
// line.
void copy_characters_in(Mark& mark, Document& owner, Document& copy) {
    const Mark source = gJob.savedMark;
    const int holding = find_field_at(source.firstColumn, source.firstLineNo);
    const std::optional<FormField> within = holding >= 0 ? std::optional(gFormFields[holding]) : std::nullopt;
    for (LineNo lineNo = source.firstLineNo; lineNo <= source.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(owner, lineNo);
        const int offset = within ? index_at_column(line, within->left_column) : 0;
        std::wstring_view part = line;
        if (within)
            part = within->covers_line(lineNo) ? trim_end(field_part(line, *within), L" \u3000") : L"";
        const int first = lineNo == source.firstLineNo ? std::max(source.firstIndex - offset, 0) : 0;
        const int end = lineNo == source.lastLineNo ? source.lastIndex + 1 - offset : length_of(part);
        append_line(copy, slice(part, first, std::clamp(end, first, length_of(part))));
    }
    mark.type = MarkType::Character;
    mark.firstLineNo = 0;
    mark.lastLineNo = copy.totalLines - 1;
    mark.firstIndex = mark.firstColumn = 0;
    const std::wstring_view last = line_text(copy, mark.lastLineNo);
    mark.lastIndex = length_of(last) - 1;
    mark.lastColumn = display_width(last) - 1;
}

void end_field_job() {
    Document& scratch = *gJob.scratch;
    Document& owner = *gJob.owner;
    ScratchCursor cursor{std::min(scratch.currentLineNo, scratch.totalLines - 1), scratch.charIndex};
    wrap_to_field(scratch, gJob.before, gJob.field.width(), cursor);
    const LineNo cursorLineNo = cursor.lineNo;
    drop_empty_lines_below(scratch, cursorLineNo);
    const int cursorColumn = column_of_index_padded(line_text(scratch, cursorLineNo), cursor.index);

    gFieldJobActive = false;
    make_current(owner);
    restore_settings();
    const LineNo needed = scratch.totalLines - gJob.field.height();
    const bool refused = needed > 0 && gFieldsFromFile;
    if (refused) {
        // A table file's layout is fixed: rather than lose what does not fit, the command changes nothing.
        gErrorKey = L"Form/FieldFull";
    } else {
        if (needed > 0)
            grow_field(owner, needed);
        for (LineNo offset = 0; offset < gJob.field.height(); ++offset)
            set_field_line(owner, gJob.field, gJob.field.top_line + offset,
                           offset < scratch.totalLines ? line_text(scratch, offset) : std::wstring_view());
    }
    note_form_current();
    if (gJob.markState != MarkState::None)
        *gCurrentMark = gJob.savedMark;
    gJob.copy.reset();
    gJob.scratch.reset();
    gJob.before.clear();
    gJob.markState = MarkState::None;

    if (refused) {
        cursor_to_line(gJob.startLineNo);
        cursor_to_column(gJob.startColumn);
    } else {
        cursor_to_line(gJob.field.top_line + std::min(cursorLineNo, gJob.field.height() - 1));
        cursor_to_column(gJob.field.left_column + cursorColumn);
    }
    forget_edge_errors();
}

} // namespace

FieldJob::FieldJob() : began_(false) {
    if (!in_form_mode())
        return;
    form_fits_text();
    began_ = in_form_mode() && !gFormFields.empty();
    if (began_)
        begin_field_job();
}

FieldJob::~FieldJob() {
    if (began_)
        end_field_job();
}

void mark_into_field_job() {
    if (!gFieldJobActive || gJob.markState != MarkState::None || !gCurrentMark->is_in(gJob.owner))
        return;
    Mark& mark = *gCurrentMark;
    gJob.savedMark = mark;
    gJob.markState = MarkState::MovedIn;
    Document& scratch = *gJob.scratch;
    const FormField& field = gJob.field;
    if (mark.isField) {
        mark.type = MarkType::Line;
        mark.isField = false;
    }
    mark.document = &scratch;
    if (find_field_at(mark.firstColumn, mark.firstLineNo) == gCurrentField &&
        field.holds(mark.firstColumn, mark.firstLineNo)) {
        if (mark.type == MarkType::Character)
            return move_characters_into(mark, *gJob.owner, field, scratch);
        mark.firstLineNo -= field.top_line;
        mark.lastLineNo -= field.top_line;
        if (mark.type == MarkType::Block) {
            mark.firstColumn -= field.left_column;
            mark.lastColumn -= field.left_column;
        }
        return;
    }
    // A mark elsewhere in the form is copied in for the while.
    gJob.markState = MarkState::CopiedIn;
    gJob.copy = std::make_unique<Document>();
    Document& copy = *gJob.copy;
    copy.fileName = L".FormJob";
    mark.document = &copy;
    if (mark.type == MarkType::Character)
        return copy_characters_in(mark, *gJob.owner, copy);
    for (LineNo lineNo = gJob.savedMark.firstLineNo; lineNo <= gJob.savedMark.lastLineNo; ++lineNo) {
        const std::wstring_view line = line_text(*gJob.owner, lineNo);
        const int first = index_at_column(line, gJob.savedMark.firstColumn);
        const int last = last_index_at_column(line, gJob.savedMark.lastColumn);
        append_line(copy, slice(line, first, last + 1));
    }
    mark.type = MarkType::Block;
    mark.firstLineNo = 0;
    mark.lastLineNo = copy.totalLines - 1;
    mark.firstColumn = 0;
    mark.lastColumn = gJob.savedMark.lastColumn - gJob.savedMark.firstColumn;
}

namespace {

// The column of the mark's last position. For a selection that ends with a line break, a column in no field.
int last_column_of(const Mark& mark) {
    return mark.type == MarkType::Character && mark.lastIndex < 0 ? -1 : mark.lastColumn;
}

// The table's borders lie one line above its first field and one below its last.
bool reaches_table(const Mark& mark) {
    const LineNo top = std::ranges::min(gFormFields, {}, &FormField::top_line).top_line;
    const LineNo bottom = std::ranges::max(gFormFields, {}, &FormField::bottom_line).bottom_line;
    return mark.lastLineNo >= top - 1 && mark.firstLineNo <= bottom + 1;
}

// A selection made down to the start of one of the field's lines stops on the border left of it: it ends with the
// line break of the field's line above.
bool ends_at_field_line_start(const Mark& mark, const FormField& field) {
    return mark.type == MarkType::Character && mark.lastLineNo > mark.firstLineNo &&
           field.covers_line(mark.lastLineNo) && mark.lastColumn == field.left_column - 1;
}

// The field that holds both ends of the mark, or -1.
int field_of_mark(const Mark& mark) {
    const int first = find_field_at(mark.firstColumn, mark.firstLineNo);
    if (first >= 0 && ends_at_field_line_start(mark, gFormFields[first]))
        return first;
    return first == find_field_at(last_column_of(mark), mark.lastLineNo) ? first : -1;
}

// A field mark covers its field's columns already, and the commands keep to them.
bool marks_in_form(const Mark& mark) {
    return in_form_mode() && mark.is_in(gCurrentDocument) && mark.type != MarkType::Line && !mark.isField;
}

} // namespace

MarkField make_mark_field_current() {
    const Mark& mark = *gCurrentMark;
    if (!marks_in_form(mark))
        return MarkField::None;
    form_fits_text();
    if (!in_form_mode() || gFormFields.empty())
        return MarkField::None;
    if (const int field = field_of_mark(mark); field >= 0) {
        goto_field(field);
        return MarkField::Current;
    }
    if (mark.type != MarkType::Character || !reaches_table(mark))
        return MarkField::None;
    gErrorKey = L"Form/MarkAcrossFields";
    return MarkField::Refused;
}

bool mark_within_current_field() {
    return marks_in_form(*gCurrentMark) && form_fits_text() && gCurrentField >= 0 &&
           field_of_mark(*gCurrentMark) == gCurrentField;
}
