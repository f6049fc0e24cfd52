#include "macro/interpreter/profile.h"

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/define_key.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/run.h"

#include <algorithm>

std::vector<LoadedProfile> gLoadedProfiles;
bool gUserProfileLoading = false;
MacroText gPendingAutoexec;

namespace {

constexpr std::wstring_view kAutoexec = L"autoexec";

std::wstring profile_path(std::wstring_view name) {
    return full_path(find_data_file(name));
}

auto find_loaded_profile(std::wstring_view path) {
    return std::ranges::find_if(gLoadedProfiles, [path](const LoadedProfile& profile) {
        return equals_ignoring_case(profile.file_name(), path);
    });
}

// From memory while the file has not changed. Empty leaves the reason pending.
std::optional<MacroText> read_profile_file(std::wstring_view path) {
    const std::optional<FileStatus> status = file_status(path);
    if (!status || is_existing_folder(path)) {
        gErrorKey = L"File/ProfileNotFound";
        return std::nullopt;
    }
    const auto loaded = find_loaded_profile(path);
    if (loaded != gLoadedProfiles.end() && loaded->status == *status)
        return loaded->text;

    const std::optional<std::wstring> text = read_text_file(path);
    if (!text) {
        gErrorKey = L"File/OpenError";
        return std::nullopt;
    }
    LoadedProfile& profile = loaded != gLoadedProfiles.end() ? *loaded : gLoadedProfiles.emplace_back();
    profile = {MacroText(*text, path), *status};
    return profile.text;
}

MacroText autoexec_body() {
    const DefMacro* macro = gDefMacros.find(kAutoexec);
    return macro ? macro->body : MacroText();
}

// The rest of the running binding is out of date when it came from an older text of this profile.
void stop_key_rebound_by(const MacroText& profile) {
    const auto& [key, running] = gRunningKeyText;
    if (key && running.source() && running.source() != key->text.source() &&
        equals_ignoring_case(running.source()->fileName, profile.source()->fileName))
        gAbortRunRequest = true;
}

// Gives the profile's own `autoexec`, if it has one and loaded without error.
MacroText load_and_find_autoexec(std::wstring_view name) {
    const std::optional<MacroText> text = read_profile_file(profile_path(name));
    if (!text)
        return {};

    const bool isUserProfile = contains(to_lower(file_name_of(name)), L"my.pro");
    const ScopedValue userProfile(gUserProfileLoading, gUserProfileLoading || isUserProfile);
    const bool loaded = define_key(DefinitionKind::Lasting, *text);
    stop_key_rebound_by(*text);

    const MacroText autoexec = autoexec_body();
    return loaded && autoexec.source() == text->source() ? autoexec : MacroText();
}

// Without an argument it is the current document, if that is a profile.
std::optional<std::wstring> profile_argument(const CommandArgs& args) {
    if (args.argument_count() > 0) {
        const std::optional<std::wstring> name = get_command_argument(args, 1);
        if (!name)
            gErrorKey = L"File/ProfileNotFound";
        return name;
    }
    if (gCurrentDocument && contains(to_lower(file_name_of(gCurrentDocument->fileName)), L".pro"))
        return gCurrentDocument->fileName;
    return std::nullopt;
}

void cmd_macro(const CommandArgs& args) {
    const std::optional<std::wstring> name = profile_argument(args);
    if (name && !load_and_find_autoexec(*name).empty())
        call_command(kAutoexec);
}

// What the profile has defined stays, for each body keeps its text.
void cmd_unload(const CommandArgs& args) {
    const std::optional<std::wstring> name = profile_argument(args);
    if (!name)
        return;
    if (const auto loaded = find_loaded_profile(profile_path(*name)); loaded != gLoadedProfiles.end())
        gLoadedProfiles.erase(loaded);
    else
        gErrorKey = L"File/ProfileNotFound";
}

constexpr CommandEntry kProfileCommands[] = {
    {L"m", cmd_macro},
    {L"M", cmd_macro},
    {L"macro", cmd_macro},
    {L"unload", cmd_unload},
};
const Registration kCommandsRegistered(kProfileCommands);

} // namespace

bool load_profile(std::wstring_view name) {
    if (const MacroText autoexec = load_and_find_autoexec(name); !autoexec.empty())
        gPendingAutoexec = autoexec;
    return !error_pending();
}
