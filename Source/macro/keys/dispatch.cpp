#include "macro/keys/dispatch.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/browse/navigation.h"
#include "docstore/model/document.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "edit/services.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/macro_error.h"
#include "macro/interpreter/run.h"
#include "macro/keys/column_typing.h"
#include "macro/keys/key_macros.h"
#include "macro/keys/key_queue.h"
#include "macro/keys/repeat_key.h"
#include "macro/keys/translate.h"
#include "macro/ui/message_windows.h"
#include "macro/variables/results.h"
#include "macro/variables/variables.h"
#include "output/services.h"
#include "screen/services.h"

#include <algorithm>

bool gInExecuteKey = false;

namespace {

constexpr MessageKey kKeyNotDefined = L"Process/KeyNotDefine";
constexpr MessageKey kEscapePrompt = L"Edit/EscapeChar";

bool gEscapeNext = false;
std::wstring gLastChar;

bool is_editor_running() {
    return gCurrentDocument && !gExitDone;
}

// A character between two quotes, as "'a'", or the backslash written escaped, "'\\'". A command as short, such as
// "[q]", types nothing.
bool types_one_character(std::wstring_view binding) {
    const bool quoted =
        binding.size() >= 3 && (binding[0] == L'\'' || binding[0] == L'"') && binding.back() == binding[0];
    return quoted && (binding.size() == 3 || binding.substr(1, binding.size() - 2) == L"\\\\");
}

bool is_character_key(KeyCode key) {
    return key >= L' ' && key <= kLastKeyCharacter;
}

bool keys_are_overridden() {
    return std::ranges::any_of(gXdefs, [](const Xdef& xdef) { return xdef.code != kNoKey; });
}

// Empty when the key is unbound.
MacroText binding_of(KeyCode key) {
    if (keys_are_overridden()) {
        const auto xdef = std::ranges::find(gXdefs, key, &Xdef::code);
        return xdef != gXdefs.end() ? xdef->body : MacroText();
    }
    const KeyDefEntry* entry = find_key_by_code(key);
    return entry ? entry->text : MacroText();
}

void type_unit(wchar_t unit) {
    if (refuse_if_read_only())
        return;
    const bool completesPair = is_low_surrogate(unit) && gLastChar.size() == 1 && is_high_surrogate(gLastChar[0]);
    gLastChar = concat(completesPair ? gLastChar : L"", unit);
    const ScopedValue typing(gInputChar, gLastChar);
    type_char(unit);
    gDocumentChanged = true;
}

// For a character that has no entry in the key table, as all Chinese ones have not: no hook runs before it.
void type_unlisted_unit(wchar_t unit) {
    if (!is_low_surrogate(unit))
        delete_selection_before_typing();
    type_unit(unit);
}

void run_text_of_user_action(const MacroText& text) {
    free_key_xdefs();
    const int keptXdefs = static_cast<int>(gXdefs.size());
    const bool succeeded = run_text(text);
    if (std::exchange(gAbortRunRequest, false) || !succeeded)
        reset_interpreter();
    free_xdefs(keptXdefs);
}

// A playback has the count for its own passes.
bool should_repeat() {
    if (std::exchange(gRepeatArmed, false) || !is_editor_running())
        return false;
    if (gPlaybackActive && gErrorKey == L"Process/UserGiveUp")
        gErrorKey = {};
    if (error_pending() || (!gPlaybackActive && gRepeatCount == 0))
        return false;
    if (poll_user_break()) {
        reset_interpreter();
        return false;
    }
    // A search of this key that found nothing ends a repetition, and a playback that is repeated.
    if (std::exchange(gSearchMissed, false) && gRepeatCount != 0) {
        gRepeatCount = 0;
        gPlaybackActive = false;
        return false;
    }
    return !gPlaybackActive && take_repetition();
}

void run_binding(KeyCode key, const MacroText& binding) {
    const KeyDefEntry* entry = keys_are_overridden() ? nullptr : find_key_by_code(key);
    const ScopedValue running(gRunningKeyText, {entry, binding});
    if (is_character_key(key))
        gLastChar = concat(static_cast<wchar_t>(key));
    if (types_one_character(binding.view()) && !gBatchMode) {
        const bool replacesMark = typing_replaces_mark();
        run_macro_quiet(L"[OnType]");
        // The hook has deleted what the character takes the place of.
        if (replacesMark && !typing_replaces_mark())
            note_mark_replaced_by_typing();
    }
    if (!is_editor_running())
        return;
    do
        run_text_of_user_action(binding);
    while (should_repeat());
}

// What a key has done, as far as the steps after it need to know.
enum class KeyOutcome { Acted, Unbound };

// A key that neither sounds nor types has done nothing that the hooks after a key would follow.
KeyOutcome handle_unbound_key(KeyCode key) {
    if (keys_are_overridden() || key == kKeyUserBreak) {
        beep();
        return KeyOutcome::Acted;
    }
    gErrorKey = {};
    if (const KeyDefEntry* entry = find_key_by_code(key)) {
        show_message_box(format_message(kKeyNotDefined, entry->name));
        return KeyOutcome::Unbound;
    }
    if (key > kLastKeyCharacter)
        return KeyOutcome::Unbound;
    type_unlisted_unit(key);
    return KeyOutcome::Acted;
}

KeyOutcome handle_key(KeyCode key) {
    if (dir_type_ahead(is_character_key(key) ? static_cast<wchar_t>(key) : L'\0'))
        return KeyOutcome::Acted;
    if (std::exchange(gEscapeNext, false)) {
        // The key has answered the prompt, which would otherwise stand until the status bar is next cleared.
        if (status_text() == get_message_text(kEscapePrompt))
            clear_status_text();
        is_character_key(key) ? type_unit(key) : beep();
        return KeyOutcome::Acted;
    }
    begin_marking_key();
    if (column_typing_key(key))
        return KeyOutcome::Acted;
    const MacroText binding = binding_of(key);
    if (!binding.empty())
        run_binding(key, binding);
    else
        forget_repetition();
    KeyOutcome outcome = KeyOutcome::Acted;
    // A binding that only hands over to an unbound key is as good as none.
    if (binding.empty() || gErrorKey == kKeyNotDefined)
        outcome = handle_unbound_key(key);
    begin_column_typing_if_marked(key);
    return outcome;
}

// The double click that has highlighted a word, and the wheel that looks through its occurrences, leave them lit.
bool keeps_quick_highlight(KeyCode key) {
    return key == kMouseLeftTwice || key == kMouseWheelAway || key == kMouseWheelToward;
}

void run_highlight_hook() {
    if (!is_editor_running() || gPlaybackActive || gRepeatCount != 0 || gBatchMode)
        return;
    run_macro_quiet(L"[ResetIfQuickHighLight]");
    // Left pending, its error would fail the next key.
    if (error_pending())
        show_pending_message();
}

void show_outcome() {
    end_marking_key();
    if (!is_editor_running() || gPlaybackActive)
        return;
    open_profile_at_error();
    rebuild_table_grids();
    // Showing the message refreshes the screen: the other pane and the toolbar buttons follow from there.
    show_pending_message();
}

// The frame around all that the user does with one key or one choice from a menu.
void run_user_action(const auto& action) {
    if (!is_editor_running())
        return;
    // A click or a menu while composing: the composition leaves the line before anything acts on it.
    if (composition_in_line())
        end_inline_composition();
    const bool isOutermost = !gInExecuteKey;
    const bool startedInText = !gCurrentDocument->inCommandLine;
    {
        const ScopedValue handling(gInExecuteKey, true);
        const ScopedValue typed(gTypedCommand, false);
        gProfileErrorToOpen.reset();
        gDocumentChanged = false;
        gAbortRunRequest = false;
        gUserActionStart = true;
        // Only a search that this action runs may end its repetition.
        gSearchMissed = false;
        forget_colored_areas();
        action();
    }
    if (isOutermost && gCurrentDocument)
        follow_cursor_with_native_mode(startedInText, !gCurrentDocument->inCommandLine);
    if (isOutermost) {
        free_temporary_variables();
        run_queued_keys();
    }
}

void finish_key(KeyCode key, KeyOutcome outcome = KeyOutcome::Acted) {
    gTypedCommand = false;
    show_outcome();
    if (!keeps_quick_highlight(key) && outcome != KeyOutcome::Unbound)
        run_highlight_hook();
}

void cmd_escape() {
    gEscapeNext = true;
    gInfoKey = kEscapePrompt;
}

constexpr CommandEntry kDispatchCommands[] = {{L"escape", cmd_escape}};
const Registration kCommandsRegistered(kDispatchCommands);

constexpr SysVarEntry kDispatchVariables[] = {{L"LastChar", &gLastChar}};
const Registration kVariablesRegistered(kDispatchVariables);

} // namespace

void execute_key(KeyCode key) {
    if (key == kNoKey)
        return;
    // The mouse's keys come here without having been read.
    if (key != gCurrentKey)
        note_key_read(key);
    run_user_action([key] {
        const Document* const before = gCurrentDocument;
        const KeyOutcome outcome = handle_key(key);
        if (gCurrentDocument != before)
            preview_new_current_document();
        finish_key(key, outcome);
    });
}

void execute_ime_char(wchar_t unit) {
    gCurrentKey = gPreviousKey = kNoKey;
    // The input method's text, the symbol menu's and a character without a key code go into a recording alike.
    record_character(unit);
    run_user_action([unit] {
        if (dir_type_ahead(unit))
            return finish_key(kNoKey);
        if (gColumnTyping)
            column_typing_char(unit);
        else
            type_unlisted_unit(unit);
        forget_repetition();
        finish_key(kNoKey);
    });
}

void execute_menu_macro(MacroText text) {
    note_key_read(kKeyNull);
    run_user_action([&text] {
        begin_marking_key();
        gTypedCommand = true;
        run_text_of_user_action(text);
        // A count that the menu has set is for the next key.
        gRepeatArmed = false;
        show_outcome();
    });
}
