// The calculator's commands: over a typed expression, or over the marked text.
#include "StdLib/path.h"
#include "StdLib/system_text.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/calculator.h"
#include "macro/builtins/outside_programs.h"
#include "macro/interpreter/command.h"
#include "macro/variables/system_variable.h"

std::wstring gCalResult;

namespace {

// Only the system's own: a calc.exe in the current folder is not started.
void start_system_calculator() {
    launch_process(quote_argument(join_path(system_text(GetSystemDirectoryW), L"calc.exe")), ProgramWait::No,
                   SW_SHOWNORMAL);
}

void cmd_cal(const CommandArgs& args) {
    show_status_text(get_message_text(L"String/CloseWindow"));
    const std::wstring_view expression = args.rest(1);
    if (expression.empty())
        return start_system_calculator();
    if (const auto result = calc_over_text(CalcOperation::Sum, expression))
        show_calc_result(*result);
}

void calculate_over_mark(CalcOperation operation) {
    if (!*gCurrentMark) {
        gErrorKey = L"Mark/RequireAny";
        return;
    }
    clear_status_text();
    if (const auto result = calculate_or_explain(operation, marked_lines_text()))
        show_calc_result(*result);
}

constexpr CommandEntry kCalcCommands[] = {
    {L"cal", cmd_cal},
    {L"sum", +[] { calculate_over_mark(CalcOperation::Sum); }},
    {L"mul", +[] { calculate_over_mark(CalcOperation::Product); }},
    {L"avg", +[] { calculate_over_mark(CalcOperation::Average); }},
};
const Registration kCommandsRegistered(kCalcCommands);

constexpr SysVarEntry kCalcVariables[] = {{L"CalResult", &gCalResult}};
const Registration kVariablesRegistered(kCalcVariables);

} // namespace

void show_calc_result(std::wstring_view result) {
    if (error_pending() || result.empty())
        return;
    show_status_text(format_message(L"String/CalResult", result));
    gCalResult = result;
}
