#include "edit/cursor/entry_markers.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "docstore/settings/messages.h"
#include "edit/cursor/cursor.h"
#include "edit/forms/form.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/options/option.h"
#include "macro/ui/command_line.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/variables/system_variable.h"
#include "screen/panes/mouse.h"

#include <algorithm>
#include <vector>

bool gEntryMarkersOn = false;
bool gInEntryMarker = false;

namespace {

constexpr std::size_t kMaxMarkerUnits = 127;
constexpr std::size_t kMaxMarkerMacroUnits = 2047;

struct EntryMarker {
    std::wstring text;
    MacroText macro;
};

std::vector<EntryMarker> gEntryMarkers; // in the order of definition
std::size_t gEntryMarkerMaxLength = 0;
bool gRunningEntryMacro = false;

struct FoundMarker {
    int startIndex = -1;
    const EntryMarker* marker = nullptr;
};

// A profile that defines markers must stay editable.
bool markers_apply_to(const Document& document) {
    return gEntryMarkersOn && to_upper(document.fileName).find(L".PRO") == std::wstring::npos;
}

FoundMarker marker_at_cursor() {
    gInEntryMarker = false;
    Document* const document = gCurrentDocument;
    if (!document || document->inCommandLine || gMacroDialogWindow || !markers_apply_to(*document))
        return {};
    const std::wstring_view line = line_text(*document, document->currentLineNo);
    const int cursor = document->charIndex;
    const int firstStart = std::max(0, cursor - static_cast<int>(gEntryMarkerMaxLength) + 1);
    for (int start = firstStart; start <= cursor && start < length_of(line); ++start) {
        for (const EntryMarker& marker : gEntryMarkers) {
            if (line.substr(start).starts_with(marker.text) && start + length_of(marker.text) > cursor) {
                gInEntryMarker = true;
                return {start, &marker};
            }
        }
    }
    return {};
}

void run_marker_macro(const EntryMarker& marker) {
    const ScopedValue running(gRunningEntryMacro, true);
    const MacroText macro = marker.macro; // the macro may redefine the markers
    run_macro(macro.view());
}

// "set entry 〔〕 [macro]": the marker and the macro that runs on it; ";;" ends the macro.
void define_entry_marker(const OptionValue& value) {
    if (value.word_count() < 2) {
        // There is nothing to switch on before a marker is defined.
        if (value.word == Switch::Off || value.word == Switch::On)
            gEntryMarkersOn = value.word == Switch::On && !gEntryMarkers.empty();
        else
            reject_option_value();
        return;
    }
    const std::wstring text(unquoted(value.args.token(2)));
    if (text.size() > kMaxMarkerUnits) {
        gErrorKey = L"Key/SetEntryError";
        return;
    }
    std::wstring_view macro = value.args.rest(3);
    macro = trim_blanks(truncated(macro.substr(0, macro.find(L";;")), kMaxMarkerMacroUnits));
    const auto existing = std::ranges::find(gEntryMarkers, text, &EntryMarker::text);
    if (existing != gEntryMarkers.end())
        existing->macro = MacroText(macro);
    else
        gEntryMarkers.push_back({text, MacroText(macro)});
    gEntryMarkerMaxLength = std::max(gEntryMarkerMaxLength, text.size());
    gEntryMarkersOn = true;
}

void cmd_next_entry() {
    (void)goto_next_entry();
}

constexpr OptionAction kEntryOptions[] = {{L"ENTRY", define_entry_marker}};
const Registration kOptionsRegistered(kEntryOptions);

constexpr CommandEntry kEntryCommands[] = {{L"next entry", cmd_next_entry}};
const Registration kCommandsRegistered(kEntryCommands);

constexpr SysVarEntry kEntryVariables[] = {{L"IsSetEntry", &gEntryMarkersOn}};
const Registration kVariablesRegistered(kEntryVariables);

} // namespace

int entry_marker_at_cursor() {
    return marker_at_cursor().startIndex;
}

void run_entry_macro() {
    if (gRunningEntryMacro)
        return;
    const FoundMarker found = marker_at_cursor();
    if (!found.marker)
        return auto_form();
    // The marker's macro moves the cursor; a drag still under way would mark from there.
    reset_mouse_buttons();
    cursor_to_index(found.startIndex);
    run_marker_macro(*found.marker);
}

bool goto_next_entry() {
    Document* const document = gCurrentDocument;
    if (!document || !markers_apply_to(*document))
        return false;
    // Past the marker that the text's cursor stands on, whichever that is.
    const FoundMarker here = [document] {
        const ScopedValue inText(document->inCommandLine, false);
        return marker_at_cursor();
    }();
    int start = here.marker ? here.startIndex + length_of(here.marker->text) : document->charIndex;
    for (LineNo lineNo = document->currentLineNo; lineNo <= last_line_no(*document); ++lineNo, start = 0) {
        const std::wstring_view line = line_text(*document, lineNo);
        for (int index = start; index < length_of(line); ++index) {
            for (const EntryMarker& marker : gEntryMarkers) {
                if (!line.substr(index).starts_with(marker.text))
                    continue;
                // Run from the command line, the blank is still to be filled in the text.
                if (document->inCommandLine)
                    leave_command_line();
                cursor_to_line(lineNo);
                cursor_to_index(index);
                gInEntryMarker = true;
                run_marker_macro(marker);
                return true;
            }
        }
    }
    gInEntryMarker = false;
    return false;
}
