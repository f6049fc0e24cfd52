// From what the keyboard's messages say to key codes. These functions keep no state and ask the system nothing.
#pragma once

#include "macro/keys/key_table.h"

// The high word of a keyboard message's lParam.
struct KeyFlags {
    std::uint16_t bits = 0;

    int scan_code() const { return bits & 0xFF; }
    // Tells the grey keys, the keypad's Enter and "/", and the right Ctrl and Alt from their twins.
    bool extended() const { return (bits & 0x100) != 0; }
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool windows = false;

    bool any() const { return shift || ctrl || alt; }
};

// kNoKey for a key that the character message will carry, or that means nothing by itself.
KeyCode translate_key_down(int virtualKey, KeyFlags flags, Modifiers held);

// For keys pressed with Alt, and F10.
KeyCode translate_sys_key_down(int virtualKey, KeyFlags flags, Modifiers held);

// Characters above this have no key code: the numbers from there on stand for other keys.
constexpr wchar_t kLastKeyCharacter = 0xFF;

// For a character up to kLastKeyCharacter.
KeyCode translate_char(wchar_t character, KeyFlags flags, Modifiers held);

constexpr KeyCode kWindowsKeyBase = 0xFC00;

constexpr bool is_windows_combination(KeyCode key) {
    return (key & 0xFF00) == kWindowsKeyBase;
}
