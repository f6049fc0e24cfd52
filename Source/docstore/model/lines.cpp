#include "docstore/model/lines.h"

#include "docstore/model/big_file.h"
#include "docstore/model/line_store.h"
#include "docstore/model/working_line.h"
#include "edit/services.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool has_line(const Document& document, LineNo lineNo) {
    return lineNo >= 0 && lineNo < document.totalLines;
}

// Walks to an existing line from the nearest one whose number is known.
TextLine* walk_to_line(Document& document, LineNo lineNo) {
    if (!document.blocks.empty())
        return big_file_line(document, lineNo);
    LinePlace place{document.firstLine, 0};
    const auto consider = [&](LinePlace known) {
        if (known.line && std::abs(known.lineNo - lineNo) < std::abs(place.lineNo - lineNo))
            place = known;
    };
    consider({document.lastLine, last_line_no(document)});
    consider({document.currentLine, document.currentLineNo});
    consider(document.lastReached);
    for (; place.lineNo < lineNo; ++place.lineNo)
        place.line = place.line->next;
    for (; place.lineNo > lineNo; --place.lineNo)
        place.line = place.line->prev;
    return place.line;
}

void set_current_line(Document& document, LineNo lineNo) {
    document.currentLine = walk_to_line(document, lineNo);
    document.currentLineNo = lineNo;
    if (&document == gCurrentDocument)
        load_working_line();
}

// Ends every change, which began at `changed`. A current node from there on is now `shift` lines further down, or
// null when it is gone; the cursor returns to its line number.
void finish_change(Document& document, LinePlace changed, LineNo shift) {
    ++document.revision;
    mark_modified(document);
    document.lastReached = changed;
    const LineNo cursorLineNo = document.currentLineNo;
    if (cursorLineNo < changed.lineNo || (cursorLineNo > changed.lineNo && shift == 0))
        return;
    document.currentLineNo += shift;
    set_current_line(document, std::min(cursorLineNo, last_line_no(document)));
}

// How many further lines an over-long text is cut into is known only once it is stored.
void count_cut_lines(Document& document, LineNo lineNo, int count) {
    if (count > 0)
        undo_record(document, UndoKind::LinesInserted, lineNo + 1, count);
    document.totalLines += count;
}

TextLine* insert_line(Document& document, LineNo lineNo, std::wstring_view text,
                      decltype(&store_line_text) store = store_line_text) {
    // A big file's new line joins the block of its neighbours, so they are read in first.
    if (!load_blocks_for_change(document, std::max<LineNo>(lineNo - 1, 0), lineNo))
        return nullptr;
    undo_record(document, UndoKind::LinesInserted, lineNo, 1);
    TextLine* const below = find_line(document, lineNo);
    TextLine* const line = alloc_text_line();
    join_nodes(document, below ? below->prev : document.lastLine, line);
    join_nodes(document, line, below);
    ++document.totalLines;
    const int cutLines = store(document, *line, text);
    count_cut_lines(document, lineNo, cutLines);
    note_lines_added(document, lineNo, 1 + cutLines, line);
    finish_change(document, {line, lineNo}, 1 + cutLines);
    return line;
}

// Returns the node after them.
TextLine* release_lines(Document& document, TextLine* line, LineNo count) {
    document.totalLines -= count;
    for (; count > 0; --count) {
        if (line == document.currentLine)
            document.currentLine = nullptr;
        document.storedUnits -= line->length;
        release_text_line(std::exchange(line, line->next));
    }
    return line;
}

} // namespace

TextLine* find_line(Document& document, LineNo lineNo) {
    if (!has_line(document, lineNo))
        return nullptr;
    document.lastReached = {walk_to_line(document, lineNo), lineNo};
    return document.lastReached.line;
}

std::wstring_view line_text(Document& document, LineNo lineNo) {
    const TextLine* line = find_line(document, lineNo);
    return line ? line->view() : std::wstring_view();
}

std::vector<std::wstring_view> line_texts(Document& document, LineNo firstLineNo, LineNo count) {
    std::vector<std::wstring_view> texts;
    // A walk along the nodes would meet a paged-out block as one line without text.
    if (count <= 0 || !load_blocks_for_change(document, firstLineNo, firstLineNo + count - 1))
        return texts;
    texts.reserve(static_cast<std::size_t>(std::clamp<LineNo>(count, 0, document.totalLines)));
    for (const TextLine* line = find_line(document, firstLineNo); line && std::ssize(texts) < count; line = line->next)
        texts.push_back(line->view());
    return texts;
}

TextLine* goto_line(Document& document, LineNo lineNo) {
    if (!has_line(document, lineNo))
        return nullptr;
    set_current_line(document, lineNo);
    return document.currentLine;
}

bool move_lines(Document& document, LineNo count) {
    const LineNo linesAbove = document.currentLineNo;
    const LineNo linesBelow = std::max<LineNo>(last_line_no(document) - linesAbove, 0);
    goto_line(document, linesAbove + std::clamp(count, -linesAbove, linesBelow));
    return count < 0 ? linesAbove == 0 : count > linesBelow;
}

TextLine* append_line(Document& document, std::wstring_view text) {
    return insert_line(document, document.totalLines, text);
}

TextLine* insert_line_after(Document& document, std::wstring_view text) {
    return insert_line(document, std::min(document.currentLineNo + 1, document.totalLines), text);
}

TextLine* insert_line_before(Document& document, std::wstring_view text) {
    return insert_line(document, document.currentLineNo, text);
}

void replace_line_text(Document& document, std::wstring_view text) {
    replace_line_at(document, document.currentLineNo, text);
}

void delete_current_line(Document& document) {
    delete_lines(document, document.currentLineNo, 1);
}

void insert_line_at(Document& document, LineNo lineNo, std::wstring_view text) {
    insert_line(document, std::clamp<LineNo>(lineNo, 0, document.totalLines), text);
}

void replace_line_at(Document& document, LineNo lineNo, std::wstring_view text) {
    TextLine* const line = find_line(document, lineNo);
    if (!line)
        return;
    undo_record(document, UndoKind::LineChanged, lineNo, 1);
    note_line_changed(document, lineNo);
    const int cutLines = store_line_text(document, *line, text);
    count_cut_lines(document, lineNo, cutLines);
    if (cutLines > 0)
        note_lines_added(document, lineNo + 1, cutLines, line->next);
    finish_change(document, {line, lineNo}, line == document.currentLine ? 0 : cutLines);
}

void delete_lines(Document& document, LineNo firstLineNo, LineNo count) {
    if (count <= 0 || !has_line(document, firstLineNo))
        return;
    count = std::min(count, document.totalLines - firstLineNo);
    if (!load_blocks_for_change(document, firstLineNo, firstLineNo + count - 1))
        return;
    TextLine* const first = find_line(document, firstLineNo);
    if (!first)
        return;
    undo_record(document, UndoKind::LinesDeleted, firstLineNo, count);
    TextLine* const above = first->prev;
    TextLine* const below = release_lines(document, first, count);
    join_nodes(document, above, below);
    note_lines_deleted(document, firstLineNo, count, below);
    if (above || below) {
        finish_change(document, {below, firstLineNo}, -count);
    } else {
        document.currentLineNo = 0;
        append_line(document, {});
    }
}

void set_line_flags(Document& document, LineNo lineNo, std::uint16_t flags) {
    TextLine* const line = find_line(document, lineNo);
    if (!line || line->flags == flags)
        return;
    undo_record(document, UndoKind::LineChanged, lineNo, 1);
    note_line_changed(document, lineNo);
    line->flags = flags;
    ++document.revision;
}

void reorder_lines(Document& document, LineNo firstLineNo, std::span<const LineNo> order) {
    const auto count = static_cast<LineNo>(order.size());
    if (count == 0 || !find_line(document, firstLineNo) || firstLineNo + count > document.totalLines ||
        !load_blocks_for_change(document, firstLineNo, firstLineNo + count - 1))
        return;
    undo_record(document, UndoKind::LineChanged, firstLineNo, count);
    for (LineNo lineNo = firstLineNo; lineNo < firstLineNo + count; ++lineNo)
        note_line_changed(document, lineNo);
    constexpr std::uint16_t kClearedFlags = 0x04 | 0x08;
    std::vector<TextLine*> nodes;
    nodes.reserve(order.size());
    for (TextLine* line = find_line(document, firstLineNo); line && std::ssize(nodes) < count; line = line->next)
        nodes.push_back(line);
    std::vector<TextLine> payloads;
    payloads.reserve(order.size());
    for (const LineNo offset : order)
        payloads.push_back(*nodes.at(static_cast<std::size_t>(offset)));
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        nodes[k]->text = payloads[k].text;
        nodes[k]->length = payloads[k].length;
        nodes[k]->indent = payloads[k].indent;
        nodes[k]->flags = payloads[k].flags & ~kClearedFlags;
    }
    finish_change(document, {nodes.front(), firstLineNo}, 0);
    if (&document == gCurrentDocument && document.currentLineNo >= firstLineNo &&
        document.currentLineNo < firstLineNo + count)
        load_working_line();
}

void restore_line_at(Document& document, LineNo lineNo, std::wstring_view text, std::uint16_t flags) {
    if (TextLine* line =
            insert_line(document, std::clamp<LineNo>(lineNo, 0, document.totalLines), text, store_line_verbatim))
        line->flags = flags;
}
