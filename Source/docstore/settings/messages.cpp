#include "docstore/settings/messages.h"

#include "StdLib/text.h"
#include "docstore/settings/ini_file.h"

#include <mutex>
#include <unordered_map>

MessageKey gErrorKey;
MessageKey gInfoKey;
std::wstring gErrorContext;
std::wstring gMessageFile;

namespace {

constexpr MessageKey kSyntaxError = L"Process/SyntaxError";
constexpr int kMaxContextUnits = 255;

// The message file is read once: a listing asks for several texts on each of its lines.
std::unordered_map<std::wstring, std::wstring> gTextsByUpperKey;
std::wstring gLoadedFile;
std::recursive_mutex gTextsLock; // reading the file may itself ask for a text

void load_message_texts() {
    gLoadedFile = gMessageFile;
    gTextsByUpperKey.clear();
    const IniFile file(gMessageFile);
    for (const IniEntry& entry : file.entries())
        gTextsByUpperKey.emplace(to_upper(concat(entry.section, L"/", entry.key)), entry.value);
}

std::wstring stored_text(MessageKey key) {
    const std::scoped_lock lock(gTextsLock);
    if (gLoadedFile != gMessageFile)
        load_message_texts();
    const auto found = gTextsByUpperKey.find(to_upper(key));
    return found == gTextsByUpperKey.end() ? L"NULL" : found->second;
}

} // namespace

void fail_syntax(std::wstring_view context) {
    gErrorKey = kSyntaxError;
    gErrorContext = truncated(context, kMaxContextUnits);
}

std::wstring get_message_text(MessageKey key) {
    if (gMessageFile.empty())
        return L" ";
    return key == kSyntaxError ? concat(stored_text(key), L" -- ", gErrorContext) : stored_text(key);
}
