// Keeps what `def`, `xdef`, `m` and `debug` change, and puts it back: the next test starts as this one did.
#pragma once

#include "StdLib/scope.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/dispatch.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/run.h"

class SavedDefinitions {
    ScopedValue<KeyTable> keys_{gKeyTable, gKeyTable};
    ScopedValue<DefMacroList> macros_{gDefMacros, gDefMacros};
    ScopedValue<std::vector<OpenFileMacro>> openFileMacros_{gOpenFileMacros, gOpenFileMacros};
    ScopedValue<std::vector<TimedMacro>> timedMacros_{gTimedMacros, gTimedMacros};
    ScopedValue<std::vector<LoadedProfile>> profiles_{gLoadedProfiles, gLoadedProfiles};
    ScopedValue<std::vector<Xdef>> xdefs_{gXdefs, {}};
    ScopedValue<MacroText> autoexec_{gPendingAutoexec, {}};
    ScopedValue<std::optional<ProfileError>> errorToOpen_{gProfileErrorToOpen, {}};
    ScopedValue<RunningKeyText> runningKey_{gRunningKeyText, {}};
    ScopedValue<bool> abort_{gAbortRunRequest, false};
    ScopedValue<bool> hook_{gHookNextCommand, false};
    ScopedValue<bool> stepMode_{gDebugStepMode, false};
    ScopedValue<bool> trace_{gDebug, false};
};
