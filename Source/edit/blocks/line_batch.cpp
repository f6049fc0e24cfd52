#include "edit/blocks/line_batch.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "screen/services.h"

#include <algorithm>

bool require_writable(const Document& document) {
    if (is_read_only(document))
        gErrorKey = L"Process/ReadOnly";
    return !is_read_only(document);
}

bool require_line_room(std::size_t units) {
    if (units > kMaxLineUnits)
        gErrorKey = L"Edit/LineTooLong";
    return units <= kMaxLineUnits;
}

std::wstring& LineBatch::line(LineNo lineNo) {
    return lines_.try_emplace(lineNo, line_text(document_, lineNo)).first->second;
}

bool LineBatch::can_commit() const {
    return require_writable(document_) && std::ranges::all_of(lines_, [this](const auto& entry) {
               return require_line_room(finished(entry.second).size());
           });
}

bool LineBatch::commit() {
    if (!can_commit())
        return false;
    for (const auto& [lineNo, text] : lines_) {
        if (lineNo >= document_.totalLines)
            append_line(document_, finished(text));
        else if (finished(text) != line_text(document_, lineNo))
            replace_line_at(document_, lineNo, finished(text));
    }
    settle_cursor_of(document_);
    return true;
}

std::wstring_view LineBatch::finished(std::wstring_view text) const {
    return blanks_ == TrailingBlanks::Trim && gTrailingBlankMark == L' ' ? trim_end(text) : text;
}

void settle_cursor_of(Document& document) {
    if (&document == gCurrentDocument)
        return settle_cursor();
    const std::wstring_view line = document.currentLine->view();
    document.charIndex = std::min(index_at_column(line, document.column), kMaxLineUnits);
    document.column = column_of_index_padded(line, document.charIndex);
    document.row = static_cast<int>(std::clamp<LineNo>(document.row, 0, document.currentLineNo));
}

LineNo insert_lines(Document& document, LineNo lineNo, std::span<const std::wstring> texts) {
    const LineNo linesBefore = document.totalLines;
    for (const std::wstring& text : texts)
        insert_line_at(document, lineNo + document.totalLines - linesBefore, text);
    return document.totalLines - linesBefore;
}
