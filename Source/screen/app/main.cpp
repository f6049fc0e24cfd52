// The editor's entry point. The tests link everything but this file.
#include "StdLib/scope.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/instances.h"
#include "screen/app/lifetime.h"
#include "screen/app/message_loop.h"
#include "screen/app/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR wholeCommandLine, int) {
    become_dpi_aware();
    GetSpecialForder();
    const std::wstring commandLine = take_program_folder(wholeCommandLine);
    if (!prepare_environment())
        return 0;

    const std::optional<InstanceClaim> claim = claim_instance(commandLine);
    if (!claim)
        return 0;
    const ScopeExit restoreErrorMode([previous = SetErrorMode(SEM_FAILCRITICALERRORS)] { SetErrorMode(previous); });
    if (!parse_QX_command(commandLine))
        return 0;

    start_editor();
    const int exitCode = run_message_loop();
    free_all_at_exit();
    return exitCode;
}
