#include "docstore/files/close.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/browse/navigation.h"
#include "docstore/files/file_groups.h"
#include "docstore/files/file_names.h"
#include "docstore/files/open.h"
#include "docstore/files/save.h"
#include "docstore/recovery/autosave.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>

Document* gNonameDocument = nullptr;
bool gOnlyPseudoLeft = false;

namespace {

// The answer of "[OnQuit]" that asks for a new document in place of the program's end.
constexpr int kNewDocumentButton = 3;
constexpr std::int64_t kNearlyEmptyUnits = 4;

// Runs a hook that may save the document. False when it failed, or a save in it did: a bad name leaves only %Error.
bool run_saving_hook(std::wstring_view hook, const Document& document) {
    gError = 0;
    return call_command(hook) && !(gError != 0 && is_open(&document) && document.modified);
}

// Closing any document, as saving any, empties the history of every one: the steps name lines by number, and the
// user has just settled what the files hold.
void forget_history_for_closing(const Document& document) {
    if (is_pseudo_document(document))
        return;
    undo_free_all();
    clear_redo_chain();
}

bool user_lets_go_of(const Document& document) {
    gPushButton = kNoButton;
    return run_saving_hook(L"quitask", document) && gPushButton != kCancelButton;
}

bool may_close_last_document(const Document& document) {
    gPushButton = kNoButton;
    run_macro_quiet(L"[OnQuit]");
    if (gPushButton == kCancelButton || error_pending() || !is_open(&document))
        return false;
    if (gPushButton != kNewDocumentButton)
        return true;
    // A document with next to nothing in it is as good as a new one.
    if (document.storedUnits <= kNearlyEmptyUnits || document.totalLines <= 1)
        return false;
    return run_text(MacroText(L"[new][edit]")) && gDocumentCount > 1;
}

void quit_document(Document& document) {
    if (gDocumentCount == 1 && !may_close_last_document(document))
        return;
    if (!is_open(&document))
        return;
    if (&document != gCurrentDocument)
        return close_other_document(document);
    forget_history_for_closing(document);
    close_document(document);
}

void cmd_force_quit() {
    quit_document(*gCurrentDocument);
}

void cmd_q(const CommandArgs& args) {
    Document* document = gCurrentDocument;
    if (args.argument_count() > 0)
        document = find_document(document_name(get_command_argument(args, kAllArguments).value_or(L"")));
    if (!document)
        return;
    const bool mustAsk = document == gCurrentDocument && document->modified;
    if ((!mustAsk || user_lets_go_of(*document)) && is_open(document))
        quit_document(*document);
}

void cmd_file(const CommandArgs& args) {
    Document* document = gCurrentDocument;
    if (save_document(args) && is_open(document))
        close_document(*document);
}

void cmd_all_save() {
    while (gDocumentCount > 0) {
        Document* const document = gCurrentDocument;
        if (document->modified && !save_document())
            return;
        if (is_open(document))
            close_document(*document);
    }
}

constexpr CommandEntry kCloseCommands[] = {
    {L"q", cmd_q},
    {L"Q", cmd_q},
    {L"quit", cmd_q},
    {L"QUIT", cmd_q},
    {L"force quit", cmd_force_quit},
    {L"file", cmd_file},
    {L"FILE", cmd_file},
    {L"all save", cmd_all_save},
};
const Registration kCommandsRegistered(kCloseCommands);

void forget_noname(Document& closing) {
    if (gNonameDocument == &closing)
        gNonameDocument = nullptr;
}

constexpr DocumentObserver kObservers[] = {{forget_noname}};
const Registration kObserversRegistered(kObservers);

// From the current one on.
std::vector<Document*> modified_documents() {
    std::vector<Document*> documents = open_documents();
    std::ranges::rotate(documents, std::ranges::find(documents, gCurrentDocument));
    std::erase_if(documents, [](const Document* document) { return !document->modified; });
    return documents;
}

// A document whose save fails stays current, for the user to see.
bool save_modified_documents() {
    Document* const current = gCurrentDocument;
    for (Document* document : modified_documents()) {
        if (!is_open(document))
            continue;
        make_current(*document);
        if (!run_saving_hook(L"_save", *document)) {
            if (gCurrentDocument)
                activate_document(*gCurrentDocument);
            return false;
        }
    }
    if (is_open(current))
        make_current(*current);
    return true;
}

bool user_lets_go_of_all() {
    if (!call_command(L"closeask") || gPushButton == kCancelButton)
        return false;
    return gPushButton != kOkButton || save_modified_documents();
}

} // namespace

void close_document(Document& document) {
    const bool isLast = gDocumentCount == 1;
    const bool wasCurrent = &document == gCurrentDocument;
    Document* const predecessor = document.prev;
    gOnlyPseudoLeft = isLast && is_pseudo_document(document);
    if (wasCurrent)
        leave_form();
    // Saved while the last document is still open: a group saved after it would be empty and wipe the user's group.
    if (isLast && gFileNameBar && belongs_in_file_group(document))
        save_file_group();
    quit_listing(document);
    free_document(document);
    if (!isLast)
        autosave_file(AutoSaveRun::ListOnly);
    if (isLast) {
        store_cross_line_default();
        exit_qx();
    } else if (wasCurrent)
        activate_document(*predecessor);
}

void close_other_document(Document& document) {
    forget_history_for_closing(document);
    close_document(document);
}

bool close_other_document_asking(Document& document) {
    if (document.modified) {
        Document& back = *gCurrentDocument;
        activate_document(document);
        const bool letGo = user_lets_go_of(document);
        if (is_open(&back))
            activate_document(back);
        if (!letGo)
            return false;
    }
    if (is_open(&document) && &document != gCurrentDocument)
        close_other_document(document);
    return !is_open(&document);
}

bool confirm_close_all() {
    if (!gCurrentDocument)
        return true;
    gOnlyPseudoLeft = gDocumentCount == 1 && is_pseudo_document(*gCurrentDocument);
    if (contains(gCurrentDocument->fileName, L"NONAME"))
        gNonameDocument = gCurrentDocument;

    gPushButton = kNoButton;
    if (!modified_documents().empty() && !user_lets_go_of_all()) {
        show_pending_message();
        return false;
    }
    // A user profile named at start ("/U=") keeps its own set of files.
    if (gAutoLoadGroup && !gOnlyPseudoLeft && file_name_bar_shown() && gProgramArguments.userProfile == L"NULL")
        save_file_group(gStartupFileGroup.empty() ? std::nullopt : std::optional<std::wstring_view>(gStartupFileGroup));
    return true;
}
