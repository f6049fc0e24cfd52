#include "screen/app/instances.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/ini.h"
#include "macro/ui/command_line.h"
#include "macro/variables/system_variable.h"
#include "screen/app/arguments.h"
#include "screen/app/environment.h"
#include "screen/app/lifetime.h"
#include "screen/app/main_window.h"
#include "screen/app/message_loop.h"
#include "screen/app/startup.h"
#include "screen/paint/refresh.h"

int gInstanceNdx = 1;

namespace {

constexpr IniKey kHandedOverLine{L"system", L"InstanceCmd"};
constexpr std::wstring_view kListSection = L"Windows";

bool is_main_window(HWND window) {
    wchar_t className[MAX_PATH];
    return GetClassNameW(window, className, std::size(className)) && std::wstring_view(className) == gMainWindowClass;
}

BOOL CALLBACK count_instance_proc(HWND window, LPARAM count) {
    if (is_main_window(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK find_interactive_instance_proc(HWND window, LPARAM found) {
    if (!is_main_window(window) || GetPropW(window, kBatchRunProperty))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Whatever a batch run were handed would open out of the user's sight, and may wait there for ever.
HWND find_interactive_instance() {
    HWND found = nullptr;
    EnumWindows(find_interactive_instance_proc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// False when the line could not be passed on.
bool hand_over(HWND instance, std::wstring_view commandLine) {
    raise_instance(instance);
    if (commandLine.empty())
        return true;
    // Reading drops one pair of quotes, which must not be the line's own.
    if (!ini_write_string(kHandedOverLine, concat(L"\"", with_full_file_name(commandLine), L"\"")))
        return false;
    SendMessageW(instance, UM_NEW_COMMAND_LINE, 0, 0);
    return true;
}

void run_handed_over_line(std::wstring_view commandLine) {
    if (!parse_QX_command(commandLine))
        return;
    do_init();
    if (gExitDone)
        return;
    enter_command_line();
    refresh_screen();
}

constexpr SysVarEntry kInstanceVariables[] = {{L"InstanceNdx", &gInstanceNdx}, {L"InstanceCnt", count_instances}};
const Registration kVariablesRegistered(kInstanceVariables);

} // namespace

int count_instances() {
    int count = 0;
    EnumWindows(count_instance_proc, reinterpret_cast<LPARAM>(&count));
    return count;
}

void raise_instance(HWND mainWindow) {
    if (IsIconic(mainWindow))
        ShowWindow(mainWindow, SW_RESTORE);
    BringWindowToTop(mainWindow);
    SetForegroundWindow(mainWindow);
}

std::optional<InstanceClaim> claim_instance(std::wstring_view commandLine) {
    InstanceClaim claim(CreateMutexW(nullptr, TRUE, L"PreventSarnokTwiceQx11"));
    if (GetLastError() != ERROR_ALREADY_EXISTS || gEdition.isConv)
        return claim;
    const HWND first = find_interactive_instance();
    if (!first)
        return claim;
    debug_trace(L"SwitchToFirstInstance\n");
    if (ini_get_string({L"Set", L"MultiInstance"}, L"0").starts_with(L'0') && hand_over(first, commandLine))
        return std::nullopt;
    gInstanceNdx = count_instances() + 1;
    return claim;
}

void on_new_command_line() {
    // Read at once, before yet another start overwrites it.
    when_idle([commandLine = ini_get_string(kHandedOverLine, L"NULL")] {
        gNewInstance = false;
        if (!commandLine.empty() && commandLine != L"NULL")
            run_handed_over_line(commandLine);
    });
}

void enter_instance_list() {
    debug_trace(L"WriteWindowTime\n");
    const int number = std::clamp(ini_get_int({kListSection, L"Count"}, 0), 0, INT_MAX - 1) + 1;
    ini_write_int({kListSection, L"Count"}, number);
    ini_write_string({kListSection, std::to_wstring(number)},
                     formatted(L"%d, %s", HandleToLong(gMainWindow), gCurrentDocument->fileName));
}

void leave_instance_list() {
    if (count_instances() <= 1)
        ini_delete_section(kListSection);
}
