// `waitkey`: waits for one key of a list, or of a class of characters, and leaves it in %WaitKey.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/settings/messages.h"
#include "docstore/settings/notices.h"
#include "macro/builtins/sound.h"
#include "macro/interpreter/command.h"
#include "macro/keys/dispatch.h"
#include "macro/variables/results.h"
#include "screen/services.h"

#include <vector>

namespace {

constexpr std::size_t kMaxPieces = 20;
constexpr std::size_t kMaxPieceUnits = 14;

enum class KeyClass { None, Alpha, Numeric, AlphaNumeric };

struct WaitedKeys {
    KeyClass keyClass = KeyClass::None;
    std::vector<KeyCode> codes;
};

KeyCode upper_if_ascii(KeyCode key) {
    return key < 128 ? static_cast<KeyCode>(to_upper(static_cast<wchar_t>(key))) : key;
}

bool is_ascii_letter(KeyCode key) {
    return (key >= L'A' && key <= L'Z') || (key >= L'a' && key <= L'z');
}

bool is_ascii_digit(KeyCode key) {
    return key >= L'0' && key <= L'9';
}

// Each class word counts as such at the start of a piece. Nothing, with the reason pending, for an unknown name.
std::optional<WaitedKeys> parse_waited_keys(std::wstring_view list) {
    WaitedKeys waited;
    std::vector<std::wstring_view> pieces = split(list, L'/');
    if (pieces.size() > kMaxPieces)
        pieces.resize(kMaxPieces);
    for (const std::wstring_view piece : pieces) {
        if (starts_with_ignoring_case(piece, L"ALPHANUMERIC")) {
            waited.keyClass = KeyClass::AlphaNumeric;
        } else if (starts_with_ignoring_case(piece, L"ALPHA")) {
            waited.keyClass = KeyClass::Alpha;
        } else if (starts_with_ignoring_case(piece, L"NUMERIC")) {
            waited.keyClass = KeyClass::Numeric;
        } else if (const KeyDefEntry* key = piece.size() <= kMaxPieceUnits ? find_key_by_name(piece) : nullptr) {
            waited.codes.push_back(upper_if_ascii(key->code));
        } else {
            gErrorKey = L"Process/WaitKeyNameError";
            return std::nullopt;
        }
    }
    return waited;
}

bool accepts(const WaitedKeys& waited, KeyCode key) {
    if (key < 128 && waited.keyClass != KeyClass::None) {
        const bool letter = is_ascii_letter(key);
        const bool digit = is_ascii_digit(key);
        switch (waited.keyClass) {
        case KeyClass::Alpha: return letter;
        case KeyClass::Numeric: return digit;
        default: return letter || digit;
        }
    }
    return std::ranges::find(waited.codes, key) != waited.codes.end();
}

std::wstring waited_key_text(KeyCode key) {
    if (key < 128 && is_ascii_letter(key))
        return std::wstring(1, to_upper(static_cast<wchar_t>(key)));
    return key_name_of_code(key);
}

// kNoKey only when the program is ending.
KeyCode wait_for_any_key() {
    KeyCode key = kNoKey;
    while (key == kNoKey && !gExitDone)
        key = next_input_key(KeyWait::Yes);
    return key;
}

void cmd_waitkey(const CommandArgs& args) {
    if (gMainWindow)
        SetFocus(gMainWindow);
    show_pending_message();
    // Whatever the wait let through (a focus change, a box) may have moved or removed the caret.
    const ScopeExit caretBack(update_caret);
    // The keys waited for are letters, however the wait ends.
    const NativeModeOff latinKeys;
    if (args.argument_count() == 0) {
        if (const KeyCode key = wait_for_any_key(); key != kNoKey)
            gWaitKey = waited_key_text(key);
        return;
    }
    const std::optional<WaitedKeys> waited = parse_waited_keys(args.token(1));
    if (!waited)
        return;
    for (KeyCode key = wait_for_any_key(); key != kNoKey; key = wait_for_any_key()) {
        if (key == kKeyEsc) {
            gErrorKey = L"Process/UserGiveUp";
            return;
        }
        key = upper_if_ascii(key);
        if (accepts(*waited, key)) {
            gWaitKey = waited_key_text(key);
            return;
        }
        beep();
    }
}

constexpr CommandEntry kWaitKeyCommands[] = {{L"waitkey", cmd_waitkey}};
const Registration kCommandsRegistered(kWaitKeyCommands);

} // namespace
