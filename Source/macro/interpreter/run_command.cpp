#include "macro/interpreter/run_command.h"

#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/blocks.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/define_key.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/run.h"
#include "macro/interpreter/syntax.h"
#include "macro/options/option.h"
#include "macro/variables/variables.h"

#include <algorithm>
#include <utility>

bool gDebug = false;
bool gDocumentChanged = false;
bool gHookNextCommand = false;

namespace {

constexpr OptionAction kTraceOptions[] = {{L"DEBUG", &gDebug}};
const Registration kOptionsRegistered(kTraceOptions);

// Empty unless the command is a block statement. `end line` and `repeat key` only begin like one.
std::optional<CommandHandler> block_statement(std::wstring_view text) {
    if (text == L"end")
        return cmd_end;
    if (text.starts_with(L"if "))
        return cmd_if;
    if (begins_with_command_name(text, L"else"))
        return cmd_else;
    if (text.starts_with(L"elseif "))
        return cmd_elseif;
    if (text.starts_with(L"do "))
        return cmd_do;
    if (text.starts_with(L"repeat ") && !text.starts_with(L"repeat key"))
        return cmd_repeat;
    return std::nullopt;
}

// The references in a body are replaced when it runs, not when it is defined.
std::optional<CommandHandler> definition_statement(std::wstring_view text) {
    if (text.starts_with(L"def "))
        return cmd_def;
    if (text.starts_with(L"xdef "))
        return cmd_xdef;
    return std::nullopt;
}

void call_handler(const CommandHandler& handler, const CommandArgs& args) {
    if (const auto* withoutArguments = std::get_if<void (*)()>(&handler))
        (*withoutArguments)();
    else
        std::get<void (*)(const CommandArgs&)>(handler)(args);
}

// Data names no command: `copy %1` does not become `copy mark` for a file called "mark".
std::wstring_view text_before_data(const CommandArgs& args) {
    const auto data = std::ranges::find(args.readyMade, true);
    const std::wstring_view text = args.text;
    return data == args.readyMade.end() ? text : text.substr(0, data - args.readyMade.begin());
}

void run_builtin(const CommandEntry& command, const CommandArgs& args) {
    const bool changesDocument = command.effect == kChangesDocument;
    if (changesDocument && refuse_if_read_only())
        return;
    call_handler(command.handler, args);
    if (changesDocument && !error_pending())
        gDocumentChanged = true;
}

void run_def_macro(const DefMacro& macro) {
    gErrorKey = {};
    run_text(macro.body);
}

void report_unknown_command(const CommandArgs& args) {
    if (error_pending())
        return;
    gErrorKey = L"Process/NoSuchCommnad";
    if (gQuietMacro)
        return;
    debug_trace(L"%s => %s", args.written.view(), get_message_text(gErrorKey));
    // The debugger's box leaves the key pending, although the user has asked to go on.
    if (!report_macro_error(args.written) && gDebugStepMode)
        show_pending_message();
}

} // namespace

void run_command(const MacroText& written) {
    const std::wstring_view text = written.view();
    std::optional<CommandHandler> controlWord = block_statement(text);
    const bool active = in_active_branch();
    if (!controlWord && !active)
        return;
    if (!controlWord)
        controlWord = definition_statement(text);

    auto args = split_command_arguments(written, controlWord ? Substitution::None : Substitution::Ordinary);
    if (!args)
        return;
    const ScopedArgs running(std::move(*args));
    trace_macro_text(text);
    if (active || text.starts_with(L"elseif "))
        debug_step(written);

    if (controlWord)
        call_handler(*controlWord, running.args());
    else if (trim_start(text, kBlanksAndTabs).starts_with(L'%'))
        define_variable(running.args().text);
    else
        run_named_command(running.args());
}

bool run_named_command(const CommandArgs& args) {
    if (const Xdef* xdef = find_command_xdef(args.token(0))) {
        run_text(xdef->body);
        return true;
    }
    const std::uint32_t hash = command_hash(args.written.view());
    const std::wstring_view text = text_before_data(args);
    const bool tryHook = std::exchange(gHookNextCommand, false);
    if (const DefMacro* hook = tryHook ? gDefMacros.find(concat(L"_", args.token(0))) : nullptr) {
        run_def_macro(*hook);
    } else if (const CommandEntry* command = find_builtin_command(hash, text)) {
        run_builtin(*command, args);
    } else if (const DefMacro* macro = gDefMacros.find_def_macro(hash, text)) {
        run_def_macro(*macro);
    } else {
        report_unknown_command(args);
        return false;
    }
    return true;
}

bool refuse_if_read_only() {
    if (!gCurrentDocument || gCurrentDocument->inCommandLine || !is_read_only(*gCurrentDocument))
        return false;
    gErrorKey = L"Process/ReadOnly";
    return true;
}

// In their full-width forms, "%" and "\" mean nothing to a tool that formats what it reads there.
void trace_macro_text(std::wstring_view text) {
    if (gDebug)
        debug_output(replace_all(replace_all(text, L"%", L"％"), L"\\", L"＼"));
}
