// Moving between the open documents, and what comes with a document's becoming current.
#include "docstore/files/open.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "docstore/browse/listing.h"
#include "docstore/files/file_names.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/services.h"
#include "screen/services.h"

#include <algorithm>

int gFollowPath = 0;
bool gTwoFileColour = false;
std::wstring gFirstColourFile;
bool gActivatingDocument = false;

namespace {

std::wstring_view gLastColourMacro;

void apply_file_colour(const Document& document) {
    if (!gTwoFileColour || gFirstColourFile.empty() || is_pseudo_document(document))
        return;
    const std::wstring_view macro = document.fileName == gFirstColourFile ? L"[FileColor1]" : L"[FileColor2]";
    if (std::exchange(gLastColourMacro, macro) != macro)
        run_macro_quiet(macro);
}

void apply_margins(const Document& document) {
    gMarginsOn = document.marginsOn;
    if (!document.marginsOn)
        return;
    const ScopedValue activating(gActivatingDocument, true);
    run_text(MacroText(document.marginsCommand));
}

// A place that the window no longer holds, as after it shrank, comes back into it: the row to the middle, and the
// view some columns to the left of the cursor. Where that still misses the cursor, settling brings it in view.
void bring_into_window(Document& document) {
    if (document.row >= gTextRows)
        document.row = gTextRows / 2;
    if (document.column >= gScreenCols && gHScrollStep > 0)
        document.firstShownColumn =
            std::max(0, ((document.column - document.firstShownColumn + 1) / gHScrollStep - 3) * gHScrollStep);
}

void follow_path(const Document& document) {
    if (is_directory_listing(document)) {
        if (change_directory(gListingFolder))
            show_status_text(current_folder());
    } else if (is_pseudo_document(document) || change_directory(folder_of(document.fileName)))
        show_status_text(current_folder());
}

void cmd_prev_file() {
    gLastDocument = gCurrentDocument;
    activate_document(*gCurrentDocument->prev);
}

void set_two_file_colour(const OptionValue& value) {
    gTwoFileColour = value.word != Switch::Off;
    gLastColourMacro = {};
    if (value.word == Switch::On && gCurrentDocument && gCurrentDocument->fileName != L"NULL")
        gFirstColourFile = gCurrentDocument->fileName;
}

constexpr CommandEntry kSwitchCommands[] = {
    {L"prev file", cmd_prev_file},
    {L"last edit", switch_to_last_document},
};
const Registration kCommandsRegistered(kSwitchCommands);

constexpr OptionAction kSwitchOptions[] = {
    {L"FOLLOWPATH", &gFollowPath},
    {L"TWOFILECOLOR", set_two_file_colour},
};
const Registration kOptionsRegistered(kSwitchOptions);

constexpr SysVarEntry kSwitchVariables[] = {{L"IsFollowPath", &gFollowPath, kSwitchWord}};
const Registration kVariablesRegistered(kSwitchVariables);

} // namespace

void activate_document(Document& document) {
    make_current(document);
    bring_into_window(document);
    settle_cursor();
    gGoalColumn = document.column;
    gVerticalTyping = document.vTyping;
    std::ignore = select_listing_folder();
    apply_margins(document);
    // The fields belong to the form that was current last: they are found again.
    if (document.formMode)
        reenter_form();
    if (gFollowPath)
        follow_path(document);
    apply_file_colour(document);
}

void switch_to_last_document() {
    if (gLastDocument)
        activate_document(*std::exchange(gLastDocument, gCurrentDocument));
}
