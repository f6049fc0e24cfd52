// The phrase commands: typing a phrase by its key, and handing one to a macro.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/ime/native_mode.h"
#include "aids/phrases/phrase_dialogs.h"
#include "aids/phrases/phrase_lookup.h"
#include "aids/phrases/phrase_settings.h"
#include "macro/builtins/literal.h"
#include "macro/interpreter/command.h"
#include "macro/variables/results.h"
#include "screen/paint/refresh.h"

namespace {

// A key of one digit and one letter, as "1a", takes the last alternative up to its end.
bool is_digit_letter_key(const CommandArgs& args, std::wstring_view key) {
    return args.argument_count() == 1 && key.size() == 2 && is_digit(key[0]) && is_letter(key[1]);
}

std::wstring joined(const std::vector<std::wstring>& items, std::wstring_view between) {
    std::wstring text;
    for (std::size_t n = 0; n < items.size(); ++n)
        text += n == 0 ? items[n] : concat(between, items[n]);
    return text;
}

// A phrase is typed as a quoted literal is, so that "\n" opens a line and %Line is replaced; a "[" in it is only typed,
// as a literal never runs commands.
void type_phrase(std::wstring_view text) {
    type_literal(text);
}

// Types what the key stands for. Several chosen alternatives are typed with the text between them.
bool type_phrase_of(std::wstring_view key, const CommandArgs* args, std::wstring_view between) {
    const int found = lookup_phrase(key);
    if (found == 1)
        type_phrase(gString);
    if (found <= 1)
        return found == 1;
    if (args && is_digit_letter_key(*args, key)) {
        type_phrase(phrase_hit_text(gPhraseHits.starts.back(), HitEnd::Direct));
        return true;
    }
    if (const std::optional<std::vector<std::wstring>> chosen = choose_phrases()) {
        type_phrase(joined(*chosen, between));
        return true;
    }
    return false;
}

void cmd_getphrase(const CommandArgs& args) {
    load_phrase_settings();
    gSearchFound = true;
    const std::wstring_view key = trim_blanks(args.rest());
    if (key.empty())
        return;
    const int found = lookup_phrase(key);
    if (found == 0)
        gSearchFound = false;
    if (found <= 1)
        return;
    if (is_digit_letter_key(args, key))
        return set_string_result(phrase_hit_text(gPhraseHits.starts.back(), HitEnd::Direct));
    const std::optional<std::vector<std::wstring>> chosen = choose_phrases();
    set_string_result(chosen && chosen->size() == 1 ? chosen->front() : std::wstring());
}

// Asks for keys until the key dialog is cancelled, or only once unless MULTI is on. Keys are letters, so the input
// method's Chinese mode is off meanwhile, unless NOAUTOLANGUAGE leaves it to the user.
void ask_and_type_phrases() {
    const bool keepMode = gPhraseSettings.keepInputMethod;
    const bool wasNative = !keepMode && !ime_native_mode_off();
    if (!keepMode)
        ime_set_native_mode(false);
    const ScopeExit restoreMode([wasNative] {
        if (wasNative)
            ime_set_native_mode(true);
    });
    for (;;) {
        const KeyDialogEnd end = ask_phrase_key();
        if (end == KeyDialogEnd::Cancelled)
            return;
        if (end == KeyDialogEnd::Settings)
            return show_phrase_settings();
        type_phrase_of(gPhraseKey, nullptr, gPhraseSettings.delimiter);
        if (!gPhraseSettings.continuous)
            return;
        refresh_screen();
    }
}

void cmd_phrasedialog(const CommandArgs& args) {
    load_phrase_settings();
    const std::wstring_view key = trim_blanks(args.rest());
    if (key.empty())
        return ask_and_type_phrases();
    type_phrase_of(key, &args, L" ");
}

void cmd_phrases() {
    load_phrase_settings();
    const ScopedValue continuous(gPhraseSettings.continuous, true);
    ask_and_type_phrases();
}

void cmd_modify_phrase() {
    edit_phrase_file();
}

constexpr CommandEntry kPhraseCommands[] = {
    {L"getphrase", cmd_getphrase},
    {L"phrasedialog", cmd_phrasedialog},
    {L"phrase", cmd_phrasedialog, kChangesDocument},
    {L"phrases", cmd_phrases, kChangesDocument},
    {L"modify phrase", cmd_modify_phrase},
};
const Registration kCommandsRegistered(kPhraseCommands);

} // namespace
