#include "edit/undo/undo.h"
#include "edit/forms/form.h"

#include "StdLib/scope.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/caret.h"
#include "edit/cursor/cursor.h"
#include "edit/drawing/box_chars.h"
#include "edit/marks/mark.h"
#include "edit/undo/journal.h"
#include "macro/services.h"
#include "macro/ui/command_line.h"
#include "screen/app/lifetime.h"
#include "screen/panes/pane.h"

#include <algorithm>
#include <ranges>

bool gUndoEnabled = true;
bool gUserActionStart = false;
bool gUndoSuspended = false;

namespace {

struct SavedCommandLine {
    std::wstring text;
    int column = 0;
};

// One document's share of a step: what happened to its lines, and how it stood before.
struct DocumentChange {
    Document* document;
    SavedCursor cursor;
    bool modified;
    std::optional<SavedCommandLine> commandLine = {};
    Journal journal = {};
};

// All that one user action changed.
struct UndoGroup {
    // The one that was current, which a command on a mark need not have changed.
    const Document* document;
    TypingMode typingMode;
    std::vector<DocumentChange> changes = {};
};

// What an undo changed is a step like any other.
using RedoRecord = UndoGroup;

// Both serve all documents, and have their newest step last. A new edit leaves the redo chain as it is.
std::vector<UndoGroup> gUndoHistory;
std::vector<RedoRecord> gRedoChain;

// The documents that may have a share in either, so that dropping the history of any other costs nothing.
std::set<const Document*> gRecordedDocuments;

// Recording

bool is_recording() {
    return gUndoEnabled && !gBatchMode && !gVerticalTyping;
}

bool is_in_ring(const Document& document) {
    return document.next != &document || &document == gFirstDocument;
}

DocumentChange change_from_now(Document& document) {
    return {&document, cursor_of(document), document.modified};
}

SavedCommandLine command_line_of(const Document& document) {
    return {document.commandLine, document.cmdColumn};
}

DocumentChange& newest_change(Document& document) {
    if (std::exchange(gUserActionStart, false) || gUndoHistory.empty())
        gUndoHistory.push_back({gCurrentDocument, gTypingMode});
    std::vector<DocumentChange>& changes = gUndoHistory.back().changes;
    if (const auto change = std::ranges::find(changes, &document, &DocumentChange::document); change != changes.end())
        return *change;
    gRecordedDocuments.insert(&document);
    return changes.emplace_back(change_from_now(document));
}

// Taking a step back

bool is_at_last_splice(const Journal& journal, LineNo lineNo) {
    if (journal.splices().empty())
        return true;
    const Splice& splice = journal.splices().back();
    return lineNo == splice.firstLineNo || (lineNo > splice.firstLineNo && lineNo < splice.end_line_no());
}

// The view stays where it is if it shows the line.
void put_cursor_back(SavedCursor cursor) {
    cursor_to_line(cursor.lineNo);
    cursor.row = gCurrentDocument->row;
    if (!cursor.inCommandLine)
        leave_command_line();
    restore_cursor(cursor);
}

void put_command_line_back(const SavedCommandLine& saved) {
    const ScopedValue inCommandLine(gCurrentDocument->inCommandLine, true);
    gCurrentDocument->commandLine = saved.text;
    cursor_to_column(saved.column);
}

DocumentChange take_back(const DocumentChange& change) {
    Document& document = *change.document;
    make_current(document);
    DocumentChange inverse = change_from_now(document);
    // The way back is to show the change too, however far the cursor has wandered since.
    if (!is_at_last_splice(change.journal, document.currentLineNo))
        inverse.cursor = change.cursor;
    inverse.journal = change.journal.take_back(document);
    clamp_marks(document);
    if (change.commandLine) {
        inverse.commandLine = command_line_of(document);
        put_command_line_back(*change.commandLine);
    }
    put_cursor_back(change.cursor);
    return inverse;
}

bool stays_within_lines(const DocumentChange& change) {
    return std::ranges::all_of(change.journal.splices(), [](const Splice& splice) {
        return splice.newCount == 1 && splice.oldLines.size() == 1;
    });
}

UndoGroup take_back(const UndoGroup& step) {
    if (!std::ranges::all_of(step.changes, stays_within_lines))
        drop_current_mark();
    const bool wasForm = gCurrentDocument->formMode;
    leave_form();
    const ScopedValue suspended(gUndoSuspended, true);
    Document& current = *gCurrentDocument;
    UndoGroup inverse{step.document, gTypingMode};
    for (const DocumentChange& change : step.changes)
        inverse.changes.push_back(take_back(change));
    make_current(current);
    gGoalColumn = current.column;
    set_caret_mode(step.typingMode);
    gUserActionStart = true;
    // A drawing that the step was part of is over, and so is moving freely about a table.
    gBoxDrawDepth = 0;
    gDrawModeFlag = false;
    if (wasForm && gCurrentDocument == &current)
        enter_form();
    auto_form();
    return inverse;
}

bool refuse_if_any_read_only(const UndoGroup& step) {
    const bool refused = std::ranges::any_of(step.changes, [](const DocumentChange& change) {
        return is_read_only(*change.document) && !change.journal.splices().empty();
    });
    if (refused)
        gErrorKey = L"Process/ReadOnly";
    return refused;
}

UndoGroup pop_newest(std::vector<UndoGroup>& steps) {
    UndoGroup step = std::move(steps.back());
    steps.pop_back();
    return step;
}

void note_big_file() {
    if (gUndoEnabled && gCurrentDocument->bigFile)
        gInfoKey = L"BigFile/NoUndo";
}

void cmd_undo() {
    note_big_file();
    if (!can_undo() || refuse_if_any_read_only(gUndoHistory.back()))
        return;
    const UndoGroup step = pop_newest(gUndoHistory);
    RedoRecord redo = take_back(step);
    for (const DocumentChange& change : step.changes)
        if (!change.modified && !change.journal.splices().empty())
            change.document->modified = false;
    if (!gVerticalTyping)
        gRedoChain.push_back(std::move(redo));
}

void cmd_redo() {
    note_big_file();
    // The step is redone where it can be seen: in the other pane, when that one shows its document.
    if (EditPane* other = other_pane(); other && !gRedoChain.empty()) {
        const Document* stepDocument = gRedoChain.back().document;
        if (stepDocument && stepDocument != gCurrentDocument && other->document == stepDocument)
            switch_pane(*other);
    }
    if (can_redo() && !refuse_if_any_read_only(gRedoChain.back()))
        gUndoHistory.push_back(take_back(pop_newest(gRedoChain)));
}

// Forgetting

void drop_document(std::vector<UndoGroup>& steps, const Document& document) {
    for (UndoGroup& step : steps) {
        std::erase_if(step.changes, [&](const DocumentChange& change) { return change.document == &document; });
        if (step.document == &document)
            step.document = nullptr;
    }
    std::erase_if(steps, [](const UndoGroup& step) { return step.changes.empty(); });
}

void forget_document(Document& closing) {
    drop_document(gUndoHistory, closing);
    drop_document(gRedoChain, closing);
    gRecordedDocuments.erase(&closing);
}

void append_saved_lines(Document& listing, const Journal& journal) {
    for (const Splice& splice : journal.splices() | std::views::reverse)
        for (const SavedLine& line : splice.oldLines)
            append_line(listing, line.text);
}

void set_backup(const OptionValue& value) {
    if (value.word_count() != 1)
        reject_option_value();
    else if (value.word != Switch::Other)
        gUndoEnabled = value.word == Switch::On;
}

constexpr CommandEntry kUndoCommands[] = {
    {L"undo", cmd_undo, kChangesDocument},
    {L"redo", cmd_redo, kChangesDocument},
};
const Registration kCommandsRegistered(kUndoCommands);

constexpr OptionAction kUndoOptions[] = {{L"BACKUP", set_backup}};
const Registration kOptionsRegistered(kUndoOptions);

constexpr SysVarEntry kUndoVariables[] = {{L"Backup", &gUndoEnabled}};
const Registration kVariablesRegistered(kUndoVariables);

constexpr DocumentObserver kObservers[] = {{forget_document}};
const Registration kObserversRegistered(kObservers);

} // namespace

void undo_record(Document& document, UndoKind kind, LineNo firstLineNo, LineNo count) {
    if (gUndoSuspended || !is_in_ring(document))
        return;
    if (!is_recording() || (document.bigFile && kind != UndoKind::LineChanged))
        return drop_undo_history(document);
    const LineNo oldCount = kind == UndoKind::LinesInserted ? 0 : count;
    const LineNo newCount = kind == UndoKind::LinesDeleted ? 0 : count;
    newest_change(document).journal.record(document, firstLineNo, oldCount, newCount);
}

void undo_begin() {
    Document& document = *gCurrentDocument;
    if (gUndoSuspended || !is_recording() || !is_in_ring(document))
        return;
    if (DocumentChange& change = newest_change(document); !change.commandLine)
        change.commandLine = command_line_of(document);
}

void drop_step_without_change() {
    // While nothing is recorded the newest step is an older action's.
    if (!is_recording() || gUndoHistory.empty())
        return;
    const auto unchanged = [](const DocumentChange& change) {
        const Document& document = *change.document;
        const bool sameCommandLine = !change.commandLine || (change.commandLine->text == document.commandLine &&
                                                             change.commandLine->column == document.cmdColumn);
        return change.journal.splices().empty() && change.modified == document.modified && sameCommandLine &&
               change.cursor == cursor_of(document);
    };
    if (std::ranges::all_of(gUndoHistory.back().changes, unchanged))
        gUndoHistory.pop_back();
}

bool can_undo() {
    if (!gUndoEnabled || gBatchMode || gUndoHistory.empty())
        return false;
    const UndoGroup& step = gUndoHistory.back();
    return step.document == gCurrentDocument ||
           std::ranges::count(step.changes, gCurrentDocument, &DocumentChange::document) > 0;
}

bool can_redo() {
    return gUndoEnabled && !gRedoChain.empty() && !gCurrentDocument->bigFile;
}

void undo_free_all() {
    if (gUndoEnabled)
        gUndoHistory.clear();
    // A step that outlives a save no longer leads back to what the file holds.
    for (UndoGroup& step : gUndoHistory)
        for (DocumentChange& change : step.changes)
            change.modified = true;
}

void clear_redo_chain() {
    if (gUndoEnabled)
        gRedoChain.clear();
}

void drop_undo_history(Document& document) {
    if (gRecordedDocuments.contains(&document))
        forget_document(document);
}

void list_undo_history(Document& listing) {
    const std::vector<UndoGroup> history = std::exchange(gUndoHistory, {});
    const ScopedValue unrecorded(gUndoEnabled, false);
    const LineNo oldLines = listing.totalLines;
    for (const UndoGroup& step : history | std::views::reverse)
        for (const DocumentChange& change : step.changes)
            append_saved_lines(listing, change.journal);
    delete_lines(listing, 0, oldLines);
}
