#include "macro/ui/command_line.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/file_names.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <algorithm>

namespace {

void show_status_rows(bool visible) {
    if (std::exchange(gCmdMsgVisible, visible) != visible)
        layout_main_window();
}

// The cursor stays in it or out of it. What ran before may have closed the document.
void empty_command_line(Document* document) {
    if (!is_open(document))
        return;
    document->commandLine.clear();
    document->cmdIndex = document->cmdColumn = document->cmdFirstShownColumn = 0;
}

void go_to_drive(std::wstring_view drive) {
    if (change_directory(to_upper(drive)))
        show_status_text(current_folder());
    else
        gErrorKey = L"File/DriverDirNotFound";
}

// A number, a sum, a drive or a variable is no command, and is answered here. False for any other text.
bool run_short_form(std::wstring_view text) {
    Document* const document = gCurrentDocument;
    if (is_digit(text[0]) || contains(L"-(.", text[0])) {
        const bool isSum = text.find_first_of(L"+-*/.") != std::wstring_view::npos;
        run_macro(concat(isSum ? L"[cal " : L"[line ", text, L"]"));
        empty_command_line(document);
    } else if (text.size() == 2 && has_drive(text)) {
        go_to_drive(text);
        empty_command_line(document);
    } else if (text.starts_with(L"? %")) {
        run_macro(concat(L"[message ", text.substr(2), L"]"));
    } else if (text.starts_with(L'%') && !contains(text, L'=')) {
        empty_command_line(document);
        run_macro(quoted(text));
    } else {
        return false;
    }
    return true;
}

bool is_open_search(std::wstring_view text) {
    return (text.starts_with(L'/') || starts_with_ignoring_case(text, L"l/")) && std::ranges::count(text, L'/') == 1;
}

bool run_typed_command(std::wstring_view text) {
    empty_command_line(gCurrentDocument);
    if (contains(L"[\"'", text[0]))
        return run_text(MacroText(text));
    const ScopedValue hooked(gHookNextCommand, true);
    return run_text(MacroText(concat(L"[", text, is_open_search(text) ? L"/]" : L"]")));
}

void cmd_execute() {
    undo_begin();
    const std::wstring text(trim_blanks(gCurrentDocument->commandLine));
    if (text.empty())
        return;
    if (gCurrentKey == kKeyEnter || gCurrentKey == kKeyCtrlEnter || gCurrentKey == kKeyPadEnter) {
        gTypedCommand = true;
        add_command_history(text);
    }
    // A command that has failed comes back, to be corrected.
    if (run_short_form(text) || run_typed_command(text) || !gCurrentDocument) {
        reset_history_position();
    } else {
        recall_previous_command();
        // Given back as it was typed, the command line leaves nothing to undo unless the command changed something.
        drop_step_without_change();
    }
}

void cmd_copy_to_command() {
    gCurrentDocument->commandLine = truncated(gLineBuf, kCommandLineUnits);
}

void cmd_copy_from_command() {
    Document& document = *gCurrentDocument;
    // The interpreter lets every command pass while the cursor is in the command line.
    if (is_read_only(document)) {
        gErrorKey = L"Process/ReadOnly";
        return;
    }
    shift_marks_for_insertion(document, document.currentLineNo + 1, 1);
    insert_line_after(document, trim_end(document.commandLine));
}

void set_status_rows(const OptionValue& value) {
    // The cursor must not stay in a row that nobody sees.
    if (value.word == Switch::Off && gCurrentDocument)
        leave_command_line();
    show_status_rows(value.word != Switch::Off);
}

constexpr CommandEntry kCommandLineCommands[] = {
    {L"execute", cmd_execute},
    {L"copy to command", cmd_copy_to_command},
    {L"copy from command", cmd_copy_from_command, kChangesDocument},
};
const Registration kCommandsRegistered(kCommandLineCommands);

constexpr OptionAction kCommandLineOptions[] = {{L"CMDMSGLINE", set_status_rows}};
const Registration kOptionsRegistered(kCommandLineOptions);

constexpr SysVarEntry kCommandLineVariables[] = {{L"IsCmdMsgVisible", &gCmdMsgVisible}};
const Registration kVariablesRegistered(kCommandLineVariables);

} // namespace

void enter_command_line() {
    show_status_rows(true);
    gCurrentDocument->inCommandLine = true;
}

void leave_command_line() {
    gCurrentDocument->inCommandLine = false;
}

void toggle_command_line() {
    if (gCurrentDocument->inCommandLine)
        leave_command_line();
    else
        enter_command_line();
}

void clear_command_line() {
    empty_command_line(gCurrentDocument);
    enter_command_line();
    reset_history_position();
}
