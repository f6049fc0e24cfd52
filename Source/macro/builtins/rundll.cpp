// `rundll`: calls a function of a library with the main window's handle, for helpers written outside the editor.
// The outcome is only in %Error, and why in the error context, which the macro may show.
#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <windows.h>

namespace {

constexpr int kDllNotFound = -1;
constexpr int kFunctionNotFound = -2;

// The calling conventions are one on x64, so either switch is accepted and means the same.
bool is_convention_switch(std::wstring_view word) {
    return equals_ignoring_case(word, L"/stdcall") || equals_ignoring_case(word, L"/cdecl");
}

void cmd_rundll(const CommandArgs& args) {
    if (args.argument_count() < 2)
        return fail_syntax(L"[rundll]");
    // A quoted name may hold blanks; the quotes are no part of it.
    const std::wstring dll = get_command_argument(args, 1).value_or(L"");
    const std::wstring function = get_command_argument(args, 2).value_or(L"");
    if (args.argument_count() >= 3 && !is_convention_switch(args.token(3))) {
        gErrorContext = L"[rundll dll func /cdecl (or /stdcall)]";
        return;
    }
    // A bare name is sought only where the system keeps libraries, never in the current folder, which is often the
    // folder of a document that came from elsewhere.
    const bool bareName = dll.find_first_of(L"\\/:") == std::wstring::npos;
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const Library library(LoadLibraryExW(dll.c_str(), nullptr, bareName ? LOAD_LIBRARY_SEARCH_DEFAULT_DIRS : 0));
    SetErrorMode(oldMode);
    if (!library) {
        gError = kDllNotFound;
        gErrorContext = formatted(L"DLL (%s) not found", dll);
        return;
    }
    const std::string exportName = encode(function, CP_ACP);
    const auto address = GetProcAddress(library.get(), exportName.c_str());
    if (!address) {
        gError = kFunctionNotFound;
        gErrorContext = formatted(L"DLL (%s) ProcAddress (%s) not found", dll, function);
        return;
    }
    refresh_screen();
    debug_trace(L"(start)rundll %s %s", dll, function);
    const auto call = reinterpret_cast<INT_PTR(WINAPI*)(HWND)>(reinterpret_cast<void*>(address));
    gError = static_cast<std::int16_t>(call(gMainWindow));
    debug_trace(L"(finish)rundll ErrorStatus=%d", gError);
    // The function may have taken the caret or the mouse.
    if (!gCaretOff)
        set_caret_mode(gTypingMode);
    reset_mouse_buttons();
}

constexpr CommandEntry kRundllCommands[] = {{L"rundll", cmd_rundll}};
const Registration kCommandsRegistered(kRundllCommands);

} // namespace
