#include "edit/blocks/marked_text.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/blocks/line_batch.h"

#include <algorithm>

namespace {

// The line may have been edited since it was marked, so an index can lie inside a character or past the end.
Span character_span(const Mark& mark, LineNo lineNo, std::wstring_view line) {
    Span span{0, length_of(line)};
    if (lineNo == mark.lastLineNo)
        span.end = column_of_index(line, mark.lastIndex + 1).units;
    if (lineNo == mark.firstLineNo)
        span.first = char_start(line, std::clamp(mark.firstIndex, 0, span.end));
    return span;
}

void keep_mark_on_text(Mark& mark, const Replacement& change) {
    Document& document = *mark.document;
    const bool byCharacter = mark.type == MarkType::Character;
    const TextPoint oldFirst{mark.firstLineNo, byCharacter ? mark.firstIndex : 0};
    const TextPoint oldLast{mark.lastLineNo, byCharacter ? mark.lastIndex : 0};
    const TextPoint first = change.moved(oldFirst);
    TextPoint last = change.moved(oldLast);
    if (change.removed(oldLast) && byCharacter)
        --last.index;
    else if (change.removed(oldLast) && last.index == 0)
        --last.lineNo;
    if ((change.removed(oldFirst) && change.removed(oldLast)) || first.lineNo > last_line_no(document))
        return reset_mark(mark);
    mark.firstLineNo = first.lineNo;
    mark.lastLineNo = std::clamp(last.lineNo, first.lineNo, last_line_no(document));
    if (!byCharacter)
        return;
    mark.firstIndex = first.index;
    mark.lastIndex = last.index;
    mark.firstColumn = column_of_index_padded(line_text(document, first.lineNo), first.index);
    mark.lastColumn = column_of_index_padded(line_text(document, mark.lastLineNo), last.index + 1) - 1;
}

} // namespace

Span span_of_columns(std::wstring_view line, int firstColumn, int lastColumn) {
    const int first = index_at_column(line, firstColumn);
    return {first, std::max(first, last_index_at_column(line, lastColumn) + 1)};
}

Span marked_span(const Mark& mark, LineNo lineNo, std::wstring_view line) {
    switch (mark.type) {
    case MarkType::Block: return span_of_columns(line, mark.firstColumn, mark.lastColumn);
    case MarkType::Character: return character_span(mark, lineNo, line);
    default: return {0, length_of(line)};
    }
}

std::wstring text_in_span(std::wstring_view line, Span span) {
    std::wstring text(slice(line, span.first, span.end));
    text.resize(span.units(), L' ');
    return text;
}

void replace_span(std::wstring& line, Span span, std::wstring_view text) {
    if (span.first > length_of(line))
        line.resize(span.first, L' ');
    line.replace(span.first, span.units(), text);
}

std::wstring marked_piece(const Mark& mark, LineNo lineNo) {
    const std::wstring_view line = line_text(*mark.document, lineNo);
    return text_in_span(line, marked_span(mark, lineNo, line));
}

bool covers_last_break(const Mark& mark) {
    return mark.line_count() > 1 && mark.lastIndex >= length_of(line_text(*mark.document, mark.lastLineNo));
}

bool require_mark() {
    if (!*gCurrentMark && !error_pending())
        gErrorKey = L"Mark/RequireAny";
    return static_cast<bool>(*gCurrentMark);
}

bool require_writable_mark() {
    return require_mark() && require_writable(*gCurrentMark->document);
}

TextPoint Replacement::moved(TextPoint place) const {
    if (place < oldEnd)
        return std::min(place, start);
    if (place.lineNo == oldEnd.lineNo)
        return {newEnd.lineNo, newEnd.index + place.index - oldEnd.index};
    return {place.lineNo + newEnd.lineNo - oldEnd.lineNo, place.index};
}

void keep_marks_on_text(Document& document, const Replacement& change) {
    for_each_mark_in(document, [&](Mark& mark) { keep_mark_on_text(mark, change); });
}
