// The optional table that converts Big5 in place of the system, so that user-defined and supplementary characters
// survive a load and a save. QxInfo.ini names its text file; a ".bin" file beside that caches it.
#pragma once

#include <string>
#include <string_view>

extern bool gBig5TableEnabled;

// A write that was allowed to lose text wrote a character that has no code as ※. Cleared only by the report after
// the command, so that one document's save does not hide the loss in another's.
extern bool gUnmappedMet;

// For start-up: reads the setting and loads the table that it names. When there is none, or it cannot be read, the
// system's conversion stays in charge.
bool enable_big5_table();

// Both append, and need the table enabled. A code without a character reads as U+0000. False when the text would not
// be written back as these bytes.
[[nodiscard]] bool big5_to_unicode(std::wstring& out, std::string_view bytes);
// A character without a code is written as the mark A1 BB; false when one was.
[[nodiscard]] bool unicode_to_big5(std::string& out, std::wstring_view text);
