#include "edit/marks/selection.h"

#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/working_line.h"
#include "edit/marks/mark.h"
#include "macro/interpreter/run_command.h"
#include "macro/keys/dispatch.h"
#include "macro/variables/system_variable.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool gLastKeyMarked = false;
bool gLastKeyDragMarked = false;

// Of the selection's document, when it was made.
std::uint64_t gSelectedRevision = 0;

// Where a selection that typing replaces was deleted, and the document's revision after that.
struct ReplacedMark {
    const Document* document = nullptr;
    std::uint64_t revision = 0;
    LineNo lineNo = 0;
    int charIndex = 0;

    bool operator==(const ReplacedMark&) const = default;
};
std::optional<ReplacedMark> gReplacedMark;

ReplacedMark cursor_place() {
    const Document& document = *gCurrentDocument;
    return {&document, document.revision, document.currentLineNo, document.charIndex};
}

bool has_selection() {
    return gCurrentMark->isSelection && gCurrentMark->is_in(gCurrentDocument);
}

// There is nothing to select past the end of a line.
TextPlace selectable_cursor_place() {
    const int index = std::min(gCurrentDocument->charIndex, length_of(gLineBuf));
    return {gCurrentDocument->currentLineNo, index, column_of_index(gLineBuf, index).columns};
}

// Unlike the marks that commands set, a selection stops short of the character at its end.
void select_between(TextPlace anchor, TextPlace cursor) {
    drop_current_mark();
    if (anchor == cursor)
        return;
    const auto [start, end] = std::minmax(anchor, cursor);
    *gCurrentMark = {.type = MarkType::Character,
                     .document = gCurrentDocument,
                     .firstLineNo = start.lineNo,
                     .lastLineNo = end.lineNo,
                     .firstColumn = start.column,
                     .lastColumn = end.column - 1,
                     .firstIndex = start.charIndex,
                     .lastIndex = end.charIndex - 1,
                     .isSelection = true};
    gDragAnchor = anchor;
    gSelectedRevision = gCurrentDocument->revision;
    gJustMarked = true;
}

// Takes the move as its argument, because a move that meets an end of the text fails, and would end a macro.
void cmd_mark_to(const CommandArgs& args) {
    const Document* const document = gCurrentDocument;
    const TextPlace anchor = has_selection() && gDragAnchor ? *gDragAnchor : selectable_cursor_place();
    const bool startsInText = !document->inCommandLine;
    run_command(MacroText(args.rest(2)));
    if (startsInText && gCurrentDocument == document)
        select_between(anchor, selectable_cursor_place());
}

constexpr CommandEntry kSelectionCommands[] = {{L"mark to", cmd_mark_to}};
const Registration kCommandsRegistered(kSelectionCommands);

constexpr SysVarEntry kSelectionVariables[] = {
    {L"JustMark", &gLastKeyMarked},
    {L"JustDragMark", &gLastKeyDragMarked},
    {L"IsSelection", has_selection},
};
const Registration kVariablesRegistered(kSelectionVariables);

} // namespace

void begin_marking_key() {
    gJustMarked = gJustDragMarked = false;
}

void end_marking_key() {
    if (gCurrentMark->isSelection && gCurrentMark->document->revision != gSelectedRevision)
        drop_current_mark();
    // Letting go after a drag, and opening the menu for the mark, leave it the one just made.
    if (gCurrentKey == kMouseLeftDragEnd || gCurrentKey == kMouseRight)
        return;
    gLastKeyMarked = gJustMarked;
    gLastKeyDragMarked = gJustDragMarked;
}

void delete_selection_before_typing() {
    if (!typing_replaces_mark())
        return;
    run_command(MacroText(L"delete mark"));
    if (!typing_replaces_mark())
        note_mark_replaced_by_typing();
}

bool typing_replaces_mark() {
    if (!gCurrentDocument || gCurrentDocument->inCommandLine)
        return false;
    const Mark& mark = *gCurrentMark;
    const bool dragged = gLastKeyDragMarked && mark.type == MarkType::Character && mark.is_in(gCurrentDocument);
    return has_selection() || dragged;
}

void note_mark_replaced_by_typing() {
    if (gCurrentDocument)
        gReplacedMark = cursor_place();
}

bool types_in_place_of_mark() {
    return gCurrentDocument && std::exchange(gReplacedMark, std::nullopt) == cursor_place();
}
