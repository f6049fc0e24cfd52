// The stack of marks, and the rules that keep each of them on its text.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/command.h"

#include <algorithm>
#include <deque>

namespace {

// The bottom one always exists. A deque leaves the others where they are when one is pushed.
std::deque<Mark> gMarkStack(1);

void begin_at_line_start(Mark& mark) {
    mark.firstIndex = mark.firstColumn = 0;
}

void end_at_last_character(Mark& mark) {
    const std::wstring_view text = line_text(*mark.document, mark.lastLineNo);
    mark.lastIndex = std::max(length_of(text) - 1, 0);
    mark.lastColumn = std::max(display_width(text) - 1, 0);
}

void shift_for_deletion(Mark& mark, LineNo firstLineNo, LineNo count) {
    const auto is_deleted = [&](LineNo lineNo) { return lineNo >= firstLineNo && lineNo < firstLineNo + count; };
    const bool losesFirstLine = is_deleted(mark.firstLineNo);
    const bool losesLastLine = is_deleted(mark.lastLineNo);
    if (losesFirstLine && losesLastLine)
        return reset_mark(mark);
    if (mark.firstLineNo >= firstLineNo)
        mark.firstLineNo = std::max(mark.firstLineNo - count, firstLineNo);
    if (mark.lastLineNo >= firstLineNo)
        mark.lastLineNo = std::max(mark.lastLineNo - count, firstLineNo - 1);
    if (mark.type == MarkType::Character && losesFirstLine)
        begin_at_line_start(mark);
    if (mark.type == MarkType::Character && losesLastLine)
        end_at_last_character(mark);
}

void shift_for_inserted_block(Mark& mark) {
    Document& document = *mark.document;
    if (mark.type == MarkType::Line || mark.firstLineNo != document.currentLineNo || document.column > mark.firstColumn)
        return;
    const int width = mark.column_count();
    mark.firstColumn += width;
    mark.lastColumn += width;
    mark.firstIndex = index_at_column(line_text(document, mark.firstLineNo), mark.firstColumn);
    mark.lastIndex = last_index_at_column(line_text(document, mark.lastLineNo), mark.lastColumn);
}

// A break in the last line of a block, unless it is to the right of it, takes some of the block to the new line.
void extend_block_over_break(Mark& mark, LineNo count) {
    const Document& document = *mark.document;
    if (mark.type == MarkType::Block && mark.lastLineNo == document.currentLineNo && document.column <= mark.lastColumn)
        mark.lastLineNo += count;
}

void forget_marks_of(Document& document) {
    if (gCurrentMark->is_in(&document))
        drop_current_mark();
    for_each_mark_in(document, [](Mark& mark) { mark = {}; });
    if (gLastMark.document == &document)
        gLastMark.document = nullptr;
}

void cmd_mark_enddrag() {
    gDragAnchor.reset();
    gJustMarked = gJustDragMarked = false;
}

void cmd_clear_mark() {
    pop_pushed_marks();
    drop_current_mark();
}

constexpr CommandEntry kStackCommands[] = {
    {L"unmark", drop_current_mark},  {L"push mark", push_mark},           {L"pop mark", pop_mark},
    {L"clear mark", cmd_clear_mark}, {L"mark enddrag", cmd_mark_enddrag},
};
const Registration kCommandsRegistered(kStackCommands);

constexpr DocumentObserver kObservers[] = {{forget_marks_of}};
const Registration kObserversRegistered(kObservers);

} // namespace

Mark* gCurrentMark = &gMarkStack.back();
Mark gLastMark;
bool gJustMarked = false;
bool gJustDragMarked = false;
std::optional<TextPlace> gDragAnchor;

void push_mark() {
    gCurrentMark = &gMarkStack.emplace_back();
}

void pop_mark() {
    if (gMarkStack.size() == 1) {
        gInfoKey = L"Mark/NoMarkSaved";
        return;
    }
    drop_current_mark();
    gMarkStack.pop_back();
    gCurrentMark = &gMarkStack.back();
}

void pop_pushed_marks() {
    while (gMarkStack.size() > 1)
        pop_mark();
}

void reset_mark(Mark& mark) {
    gLastMark = gMarkStack.front();
    mark = {};
}

void drop_current_mark() {
    if (!*gCurrentMark)
        return;
    reset_mark(*gCurrentMark);
    cmd_mark_enddrag();
}

void for_each_mark_in(const Document& document, const std::function<void(Mark&)>& action) {
    for (Mark& mark : gMarkStack)
        if (mark.is_in(&document))
            action(mark);
}

void shift_marks_for_insertion(Document& document, LineNo firstLineNo, LineNo count) {
    for_each_mark_in(document, [&](Mark& mark) {
        for (LineNo* lineNo : {&mark.firstLineNo, &mark.lastLineNo})
            if (*lineNo >= firstLineNo)
                *lineNo += count;
    });
}

void shift_marks_for_deletion(Document& document, LineNo firstLineNo, LineNo count) {
    for_each_mark_in(document, [&](Mark& mark) { shift_for_deletion(mark, firstLineNo, count); });
}

void shift_marks_for_lines(LineNo delta) {
    Document& document = *gCurrentDocument;
    if (delta == 0) {
        for_each_mark_in(document, shift_for_inserted_block);
    } else if (delta < 0) {
        shift_marks_for_deletion(document, document.currentLineNo, -delta);
    } else {
        shift_marks_for_insertion(document, document.currentLineNo + 1, delta);
        for_each_mark_in(document, [&](Mark& mark) { extend_block_over_break(mark, delta); });
    }
}

void clamp_marks(const Document& document) {
    for_each_mark_in(document, [&](Mark& mark) {
        mark.firstLineNo = std::min(mark.firstLineNo, last_line_no(document));
        mark.lastLineNo = std::min(mark.lastLineNo, last_line_no(document));
    });
}
