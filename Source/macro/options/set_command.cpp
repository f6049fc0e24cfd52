// The command `set`: finds the option, keeps its value and hands that to the option's owner.
#include "StdLib/text.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/arguments.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/syntax.h"
#include "macro/options/option.h"
#include "macro/options/option_table.h"

#include <algorithm>

namespace {

constexpr int kFirstValueToken = 2;

Switch switch_word_of(std::wstring_view value) {
    const auto begins = [value](std::wstring_view word) { return starts_with_ignoring_case(value, word); };
    if (begins(L"ON") || begins(L"YES"))
        return Switch::On;
    return begins(L"OFF") || begins(L"NO") ? Switch::Off : Switch::Other;
}

// The value's first word is never a comment. A long value has more words than the record has tokens.
std::size_t comment_start(const CommandArgs& args) {
    for (int n = kFirstValueToken + 1; n <= args.argument_count(); ++n) {
        if (args.token(n).starts_with(kCommentStart) && !args.holds_data(args.token(n)))
            return args.tokens[n].start;
    }
    const CommandArgs::Token last = args.tokens.back();
    return args.text.find(concat(L' ', kCommentStart), last.start + last.length);
}

CommandArgs without_comment(CommandArgs args) {
    args.text.resize(trim_end(std::wstring_view(args.text).substr(0, comment_start(args))).size());
    std::erase_if(args.tokens, [&args](CommandArgs::Token token) { return token.start >= length_of(args.text); });
    return args;
}

void apply_setting(const SettingEntry& setting, const OptionValue& value) {
    if (setting.use == SettingEntry::Use::Refused)
        return reject_option_value();
    const auto& actions = registered_rows<OptionAction>();
    const auto action = std::ranges::find(actions, setting.name, &OptionAction::name);
    if (action == actions.end())
        return;
    if (bool* const* flag = std::get_if<bool*>(&action->apply))
        **flag = value.word != Switch::Off;
    else if (int* const* word = std::get_if<int*>(&action->apply))
        **word = value.word == Switch::On ? 1 : value.word == Switch::Off ? 0 : -1;
    else
        std::get<void (*)(const OptionValue&)>(action->apply)(value);
}

void cmd_set(const CommandArgs& written) {
    const CommandArgs args = without_comment(written);
    SettingEntry* setting = args.argument_count() > 0 ? find_setting(args.token(1)) : nullptr;
    if (setting && args.argument_count() < kFirstValueToken && !setting->valueOptional)
        setting = nullptr;
    if (!setting) {
        reject_option_value();
        report_macro_error();
        return;
    }
    const std::wstring_view text = args.rest(kFirstValueToken);
    const int number = setting->numbered ? parse_number_argument(args.token(1).substr(setting->name.size())) : 0;
    setting->value = text;
    apply_setting(*setting, {text, args, switch_word_of(text), number});
}

constexpr CommandEntry kSetCommands[] = {{L"set", cmd_set}, {L"SET", cmd_set}};
const Registration kCommandsRegistered(kSetCommands);

} // namespace

void reject_option_value() {
    if (!error_pending())
        gErrorKey = L"Process/NoSuchSet";
}
