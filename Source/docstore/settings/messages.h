// The texts of message.ini, and how a command reports its outcome: by leaving a key pending, which is looked up and
// shown once the key press or menu command is over.
#pragma once

#include "StdLib/format.h"

#include <string>
#include <string_view>

// "Section/Name". A pending key is always a literal, so a view is enough.
using MessageKey = std::wstring_view;

// A command has failed exactly when this is not empty afterwards. That ends the running macro.
extern MessageKey gErrorKey;
// Shown when no error is pending.
extern MessageKey gInfoKey;
// Follows the text of "Process/SyntaxError": usually the command's usage.
extern std::wstring gErrorContext;

inline bool error_pending() {
    return !gErrorKey.empty();
}

void fail_syntax(std::wstring_view context);

// The full path of message.ini. Until start-up sets it, every text is one blank.
extern std::wstring gMessageFile;

// A key that the file lacks reads "NULL". Safe on any thread.
std::wstring get_message_text(MessageKey key);

std::wstring format_message(MessageKey key, const auto&... arguments) {
    return formatted(get_message_text(key), arguments...);
}
