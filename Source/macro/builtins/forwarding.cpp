// Commands that hand their work on: to the shell, to a popup menu, or to nothing at all.
#include "StdLib/path.h"
#include "StdLib/registry.h"
#include "StdLib/text.h"
#include "macro/builtins/outside_programs.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <shellapi.h>

decltype(&ShellExecuteW) gShellExecuteCall = ShellExecuteW;

namespace {

constexpr std::size_t kMaxExtensionUnits = 10;

// A file of a type that this program opens would only come back to it.
bool is_our_file_type(std::wstring_view file) {
    const std::wstring_view extension = extension_of(file);
    if (extension.empty() || extension.size() > kMaxExtensionUnits)
        return false;
    const std::wstring type = registry_text(HKEY_CLASSES_ROOT, concat(L".", extension));
    if (starts_with_ignoring_case(type, L"qx."))
        return true;
    if (!equals_ignoring_case(type, concat(extension, L"_auto_file")))
        return false;
    return to_upper(registry_text(HKEY_CLASSES_ROOT, concat(type, L"\\shell\\open\\command"))).find(L"QX") !=
           std::wstring::npos;
}

void cmd_shellexec(const CommandArgs& args) {
    gError = 1;
    const std::optional<std::wstring> file = get_command_argument(args, kAllArguments);
    if (!file || file->empty() || is_our_file_type(*file))
        return;
    const auto result = reinterpret_cast<INT_PTR>(
        gShellExecuteCall(gMainWindow, L"open", file->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    gError = result > 32 ? 0 : 1;
}

void cmd_select_border() {
    run_macro(L"[popupmenu border.pop]");
}

void do_nothing() {}

constexpr CommandEntry kForwardingCommands[] = {
    {L"shellexec", cmd_shellexec},    {L"select border", cmd_select_border}, {L"systest", do_nothing},
    {L"sideshow.add", do_nothing},    {L"sideshow.close", do_nothing},       {L"sideshow.clear", do_nothing},
    {L"sideshow.switch", do_nothing}, {L"sideshow.showfile", do_nothing},
};
const Registration kCommandsRegistered(kForwardingCommands);

} // namespace
