#include "macro/interpreter/macro_error.h"

#include "StdLib/text.h"
#include "docstore/files/open.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/run.h"
#include "macro/interpreter/syntax.h"
#include "macro/interpreter/timed_macros.h"
#include "macro/ui/command_line.h"

#include <algorithm>
#include <utility>

std::optional<ProfileError> gProfileErrorToOpen;
bool gDebugStepMode = false;

namespace {

// More would push the box's buttons off the screen.
constexpr int kMaxShownUnits = 1024;

// The command that begins there, with its brackets; or else the rest of the line.
std::wstring_view command_at(const MacroText& where) {
    const std::wstring_view source = where.source()->text;
    const std::wstring_view rest = source.substr(where.offset());
    if (unit_at(source, where.offset() - 1) == L'[') {
        if (const std::optional<int> length = find_matching_bracket(rest))
            return source.substr(where.offset() - 1, *length + 2);
    }
    return trim_end(first_line(rest), L"\r");
}

// Only a profile can be opened, so only there is the user asked.
bool user_goes_on(const MacroText& where, std::wstring_view caption) {
    const std::wstring& fileName = where.source()->fileName;
    const std::wstring_view command = truncated(command_at(where), kMaxShownUnits);
    if (fileName.empty()) {
        message_box(command, MB_OK, caption);
        return true;
    }
    const std::wstring text = concat(formatted(L"%s,  line %d\n", fileName, where.line_number()), command, L"\n\n",
                                     get_message_text(L"Errmsg/DebugContinue"));
    return message_box(text, MB_YESNO, caption) != IDNO;
}

void cmd_debug() {
    gDebugStepMode = true;
}

void cmd_enddebug() {
    gDebugStepMode = false;
}

constexpr CommandEntry kDebugCommands[] = {{L"debug", cmd_debug}, {L"enddebug", cmd_enddebug}};
const Registration kCommandsRegistered(kDebugCommands);

} // namespace

bool report_macro_error(const MacroText& where) {
    if (gQuietMacro || !where.source() || (!gDebugStepMode && !error_pending()))
        return false;

    // Set aside while the box is up, where a timed macro may run.
    const MessageKey error = std::exchange(gErrorKey, {});
    const std::wstring message = error.empty() ? L"" : get_message_text(error);
    const bool opensProfile = !user_goes_on(where, gDebugStepMode ? L"Debug" : message) && !error.empty();
    if (opensProfile || gDebugStepMode)
        gErrorKey = error;
    if (opensProfile) {
        gProfileErrorToOpen = ProfileError{where.source()->fileName, where.line_number(), message};
        gDebugStepMode = false;
    }
    return opensProfile;
}

bool report_macro_error() {
    return gCurrentArgs && report_macro_error(gCurrentArgs->written);
}

void open_profile_at_error() {
    const std::optional<ProfileError> error = std::exchange(gProfileErrorToOpen, std::nullopt);
    if (!error)
        return;
    const MessageKey pending = std::exchange(gErrorKey, {});
    if (Document* profile = open_document(error->fileName); profile && profile == gCurrentDocument) {
        leave_command_line();
        cursor_to_line(error->lineNumber - 1);
        gInfoKey = {};
        show_status_text(error->message);
    }
    if (!error_pending())
        gErrorKey = pending;
}

void debug_step(const MacroText& next) {
    if (!gDebugStepMode || gQuietMacro || gInTimer || next.empty())
        return;
    show_pending_message();
    if (starts_with_ignoring_case(next.view(), L"enddebug"))
        gDebugStepMode = false;
    else
        report_macro_error(next);
}
