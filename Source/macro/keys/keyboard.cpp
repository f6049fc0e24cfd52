#include "macro/keys/keyboard.h"

#include "docstore/settings/messages.h"
#include "macro/builtins/waiting.h"
#include "macro/keys/key_queue.h"
#include "macro/keys/translate.h"
#include "macro/options/option.h"
#include "macro/variables/clock.h"
#include "macro/variables/system_variable.h"

#include <array>
#include <utility>

namespace {

constexpr int kDoubleTapTicks = 10;
constexpr int kDoubleStrikeTicks = 5;

// The last release of a modifier, which a second one soon after makes a double tap.
struct Tap {
    int virtualKey = 0;
    int tick = 0;
};

struct KeyboardState {
    // The key that went down has been run already, so the character that follows from it is not wanted.
    bool dropNextChar = false;
    bool appsKeyDown = false;
    int lastVirtualKey = 0;
    KeyCode lastCharCode = kNoKey;
    Tap ctrlOrShiftTap;
    Tap altTap;
};

KeyboardState gKeyboard;

// As of the message being handled, not as of now.
Modifiers held_modifiers() {
    const auto isDown = [](int virtualKey) { return GetKeyState(virtualKey) < 0; };
    return {isDown(VK_SHIFT), isDown(VK_CONTROL), isDown(VK_MENU), isDown(VK_LWIN) || isDown(VK_RWIN)};
}

KeyCode on_key_down(int virtualKey, KeyFlags flags) {
    const Modifiers held = held_modifiers();
    const bool becomesCharacter = (virtualKey == VK_PROCESSKEY || virtualKey == VK_PACKET) && !held.ctrl && !held.alt;
    const KeyCode key = becomesCharacter ? kNoKey : translate_key_down(virtualKey, flags, held);
    gKeyboard.lastVirtualKey = virtualKey;
    gKeyboard.dropNextChar = key == kKeyCtrlV || is_windows_combination(key);
    if (virtualKey == VK_APPS)
        gKeyboard.appsKeyDown = true;
    // At once, because it is meant for the command that is running.
    if (key == kKeyUserBreak)
        gErrorKey = L"Process/UserBreak";
    return key;
}

KeyCode on_sys_key_down(int virtualKey, KeyFlags flags) {
    gKeyboard.lastVirtualKey = virtualKey;
    return translate_sys_key_down(virtualKey, flags, held_modifiers());
}

void on_char(wchar_t character, KeyFlags flags) {
    if (std::exchange(gKeyboard.dropNextChar, false))
        return;
    if (character > kLastKeyCharacter)
        return queue_character(character);
    const KeyCode key = translate_char(character, flags, held_modifiers());
    // An input method may pass on the Esc that has ended its work a second time.
    const bool isEcho = key == kKeyEsc && flags.bits == 0 && gKeyboard.lastCharCode == kKeyEsc;
    gKeyboard.lastCharCode = isEcho ? kNoKey : key;
    queue_key(gKeyboard.lastCharCode);
}

// A release that is not the second of a double tap becomes the first.
bool completes_double_tap(Tap& pending, int virtualKey, bool withOtherModifier) {
    const int now = current_ticks();
    if (pending.virtualKey == virtualKey && now - pending.tick <= kDoubleTapTicks && !withOtherModifier)
        return true;
    pending = {virtualKey, now};
    return false;
}

KeyCode on_key_up(int virtualKey) {
    const Modifiers held = held_modifiers();
    Tap& tap = gKeyboard.ctrlOrShiftTap;
    gKeyboard.dropNextChar = false;
    switch (virtualKey) {
    case VK_PROCESSKEY: return kNoKey;
    case VK_CONTROL: return completes_double_tap(tap, virtualKey, held.shift || held.alt) ? kKeyCtrlTwice : kNoKey;
    case VK_SHIFT: return completes_double_tap(tap, virtualKey, held.ctrl || held.alt) ? kKeyShiftTwice : kNoKey;
    default: tap = {}; return virtualKey == VK_APPS && std::exchange(gKeyboard.appsKeyDown, false) ? kKeyApps : kNoKey;
    }
}

KeyCode on_sys_key_up(int virtualKey) {
    const Modifiers held = held_modifiers();
    const bool isAlt = virtualKey == VK_MENU;
    if (isAlt && !completes_double_tap(gKeyboard.altTap, virtualKey, held.ctrl || held.shift))
        return kNoKey;
    gKeyboard.altTap = {};
    return isAlt ? kKeyAltTwice : kNoKey;
}

bool is_second_strike(const MSG& message) {
    const bool isPress = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    return isPress && static_cast<int>(message.wParam) == gKeyboard.lastVirtualKey &&
           (HIWORD(message.lParam) & KF_REPEAT) == 0;
}

bool var_DoubleStrike() {
    MSG message;
    if (gPlaybackActive || wait_pumping_messages(kDoubleStrikeTicks))
        return false;
    return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && is_second_strike(message) &&
           PeekMessageW(&message, message.hwnd, message.message, message.message, PM_REMOVE);
}

bool var_KeyApps() {
    return !gPlaybackActive && std::exchange(gKeyboard.appsKeyDown, false);
}

constexpr SysVarEntry kKeyboardVariables[] = {{L"DoubleStrike", var_DoubleStrike}, {L"KeyApps", var_KeyApps}};
const Registration kVariablesRegistered(kKeyboardVariables);

template <int VirtualKey>
void set_lock_key(const OptionValue& value) {
    constexpr BYTE kToggled = 1;
    std::array<BYTE, 256> keys{};
    if (!GetKeyboardState(keys.data()))
        return;
    keys[VirtualKey] = (keys[VirtualKey] & ~kToggled) | (value.word != Switch::Off ? kToggled : 0);
    SetKeyboardState(keys.data());
}

constexpr OptionAction kLockKeyOptions[] = {
    {L"CAPSLOCK", set_lock_key<VK_CAPITAL>},
    {L"NUMLOCK", set_lock_key<VK_NUMLOCK>},
    {L"SCROLLLOCK", set_lock_key<VK_SCROLL>},
};
const Registration kOptionsRegistered(kLockKeyOptions);

} // namespace

bool on_keyboard_message(UINT message, WPARAM wParam, LPARAM lParam) {
    const int virtualKey = LOWORD(wParam);
    const KeyFlags flags{HIWORD(lParam)};
    switch (message) {
    case WM_KEYDOWN: queue_key(on_key_down(virtualKey, flags)); break;
    case WM_SYSKEYDOWN: queue_key(on_sys_key_down(virtualKey, flags)); break;
    case WM_KEYUP: queue_key(on_key_up(virtualKey)); break;
    case WM_SYSKEYUP: queue_key(on_sys_key_up(virtualKey)); break;
    case WM_CHAR: on_char(static_cast<wchar_t>(wParam), flags); break;
    case WM_IME_CHAR: queue_character(static_cast<wchar_t>(wParam)); break;
    case WM_SYSCHAR: break; // the system would sound, or open a menu
    default: return false;
    }
    run_queued_keys();
    return true;
}

void reset_keyboard_state() {
    gKeyboard = {};
}

void forget_held_keys() {
    gKeyboard.appsKeyDown = false;
    gKeyboard.dropNextChar = false;
}
