// Profiles: files of definitions, settings and commands, kept in memory once they have been read.
#pragma once

#include "StdLib/file.h"
#include "macro/interpreter/macro_text.h"

#include <vector>

struct LoadedProfile {
    MacroText text;
    FileStatus status; // when it was read

    const std::wstring& file_name() const { return text.source()->fileName; }
};

// In the order of their first load.
extern std::vector<LoadedProfile> gLoadedProfiles;

// The user's own profile, MY.PRO, is being read: its settings win over later ones.
extern bool gUserProfileLoading;

// The `autoexec` of a profile that the program loaded, for start-up to run once the first file is open.
extern MacroText gPendingAutoexec;

// For the program's own profiles; unlike `m` it runs no `autoexec`. A bare name is looked for in the personal folder,
// then in the program folder. False leaves the reason pending.
bool load_profile(std::wstring_view name);
