#include "macro/interpreter/run.h"

#include "StdLib/scope.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/blocks.h"
#include "macro/interpreter/run_command.h"
#include "macro/interpreter/scanner.h"
#include "macro/keys/key_queue.h"
#include "macro/keys/repeat_key.h"
#include "macro/ui/macro_dialogs.h"
#include "macro/ui/message_windows.h"

bool gTypedCommand = false;
bool gAbortRunRequest = false;
bool gQuietMacro = false;

bool run_text(MacroText text) {
    const RunLevel level;
    if (!level.refuse_if_too_deep() && scan_text(text) == ScanEnd::EndOfText)
        level.check_blocks_closed();
    return !error_pending();
}

void run_macro(std::wstring_view text) {
    if (gCurrentDocument && !run_text(MacroText(text)))
        reset_interpreter();
}

void run_macro_quiet(std::wstring_view text) {
    const ScopedValue quiet(gQuietMacro, true);
    // A hook neither suffers from an error of the command that runs it nor hides it.
    const MessageKey earlierError = std::exchange(gErrorKey, {});
    if (!run_text(MacroText(text)))
        reset_interpreter();
    if (!earlierError.empty() || gErrorKey == L"Process/NoSuchCommnad")
        gErrorKey = earlierError;
}

bool call_command(std::wstring_view name, std::initializer_list<std::wstring_view> arguments) {
    const RunLevel level;
    const ScopedArgs running(ready_made_arguments(name, arguments));
    trace_macro_text(running.args().text);
    const bool found = !level.refuse_if_too_deep() && run_named_command(running.args());
    if (error_pending())
        reset_interpreter();
    return found && !error_pending();
}

void reset_interpreter() {
    // What was typed ahead was meant for the state the failed text was to leave. An undefined hook is no failure
    // of what the user did, and keeps the keys.
    if (!gQuietMacro || gErrorKey != L"Process/NoSuchCommnad")
        discard_queued_keys();
    pop_pushed_marks();
    close_message();
    discard_unfinished_dialog();
    gPlaybackActive = false;
    gRepeatArmed = false;
    gRepeatCount = 0;
}
