#include "macro/keys/translate.h"

#include "StdLib/text.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int kScanPadStar = 0x37;
constexpr int kScanPause = 0x45; // and Num Lock, which is extended
constexpr int kScanPadHome = 0x47;
constexpr int kScanPadMinus = 0x4A;
constexpr int kScanPadPlus = 0x4E;
constexpr int kScanPadDel = 0x53;
constexpr int kScanSlash = 0x35;
constexpr int kScanEnter = 0x1C;

// The flags of the character that the system sends when Alt is released after a number on the keypad.
constexpr std::uint16_t kAltNumberFlags = 0xC038;

constexpr wchar_t kDeleteCharacter = 0x7F;

// What stands in the low byte of a navigation key's code.
enum class Variant { Pad = 0, PadShift = 1, PadCtrl = 2, Grey = 0x10, GreyCtrl = 0x11, GreyAlt = 0x12 };

// A key that gives no character together with Ctrl or Alt. kNoKey leaves it to the character message.
struct ModifiedKey {
    int scanCode;
    bool extended;
    KeyCode withCtrl;
    KeyCode withAlt;
    KeyCode withBoth;
};

constexpr ModifiedKey kModifiedKeys[] = {
    {0x0C, false, 0x0CBD, 0x8200, 0x0CBD}, // -
    {0x0D, false, 0xFD0D, 0x8300, 0xFD0D}, // =
    {0x0E, false, kNoKey, 0x0E00, kNoKey}, // Backspace
    {0x0F, false, 0x9400, kNoKey, 0x9400}, // Tab
    {0x1A, false, kNoKey, 0x1A00, 0x1A1B}, // [
    {0x1B, false, kNoKey, 0x1B00, 0x1B1D}, // ]
    {0x1C, false, kNoKey, 0x1C00, kNoKey}, // Enter
    {0x27, false, 0xFD27, 0x2700, 0xFD27}, // ;
    {0x28, false, 0xFD28, 0x2800, 0xFD28}, // '
    {0x29, false, 0xFD29, 0x2900, 0xFD29}, // `
    {0x2B, false, kNoKey, 0x2B00, kNoKey}, // backslash
    {0x33, false, 0xFD33, 0x3300, 0xFD33}, // ,
    {0x34, false, 0xFD34, 0x3400, 0xFD34}, // .
    {0x35, false, 0xFD35, 0x3500, 0xFD35}, // /
    {0x39, false, kNoKey, 0x3901, kNoKey}, // Space
    {kScanEnter, true, kNoKey, 0xA600, kNoKey},    {kScanSlash, true, 0x9500, 0xA400, 0xA400},
    {kScanPadStar, false, 0x9600, 0x3700, 0x3700}, {kScanPadMinus, false, 0x8E00, 0x4A00, 0x4A00},
    {kScanPadPlus, false, 0x9000, 0x4E00, 0x4E00},
};

ModifiedKey modified_key(KeyFlags flags) {
    const auto key = std::ranges::find_if(kModifiedKeys, [flags](const ModifiedKey& candidate) {
        return candidate.scanCode == flags.scan_code() && candidate.extended == flags.extended();
    });
    return key != std::end(kModifiedKeys) ? *key : ModifiedKey{};
}

constexpr KeyCode code_of(int highByte, auto lowByte) {
    return static_cast<KeyCode>(highByte << 8 | static_cast<int>(lowByte));
}

// The high bytes of F1 and of F11. The keys after each count on from there.
struct FunctionRow {
    int f1;
    int f11;
};

constexpr FunctionRow kPlainRow{0x3B, 0x85};
constexpr FunctionRow kShiftRow{0x54, 0x87};
constexpr FunctionRow kCtrlRow{0x5E, 0x89};
constexpr FunctionRow kAltRow{0x68, 0x8B};

bool is_function_key(int virtualKey) {
    return virtualKey >= VK_F1 && virtualKey <= VK_F12;
}

KeyCode function_key(int virtualKey, FunctionRow row) {
    return code_of(virtualKey < VK_F11 ? row.f1 + virtualKey - VK_F1 : row.f11 + virtualKey - VK_F11, 0);
}

FunctionRow row_without_alt(Modifiers held) {
    return held.shift ? kShiftRow : held.ctrl ? kCtrlRow : kPlainRow;
}

bool is_letter_key(int virtualKey) {
    return virtualKey >= 'A' && virtualKey <= 'Z';
}

bool is_digit_key(int virtualKey) {
    return virtualKey >= '0' && virtualKey <= '9';
}

KeyCode alt_letter(int virtualKey) {
    constexpr KeyCode kAltA = 0x1D01;
    return kAltA + (virtualKey - 'A');
}

KeyCode alt_digit(int virtualKey) {
    constexpr int kHighByteOfZero = 0x78;
    return code_of(kHighByteOfZero + virtualKey - '0', 0);
}

KeyCode ctrl_digit(int virtualKey) {
    return alt_digit(virtualKey) | 1;
}

bool is_navigation_key(KeyFlags flags) {
    const int scanCode = flags.scan_code();
    return scanCode >= kScanPadHome && scanCode <= kScanPadDel && scanCode != kScanPadMinus && scanCode != kScanPadPlus;
}

KeyCode navigation_key(int virtualKey, KeyFlags flags, Modifiers held) {
    const int scanCode = flags.scan_code();
    if (flags.extended())
        return code_of(scanCode, held.alt ? Variant::GreyAlt : held.ctrl ? Variant::GreyCtrl : Variant::Grey);
    if (held.shift || held.ctrl)
        return code_of(scanCode, held.shift ? Variant::PadShift : Variant::PadCtrl);
    const bool typesCharacter = (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) || virtualKey == VK_DECIMAL;
    return typesCharacter ? kNoKey : code_of(scanCode, Variant::Pad);
}

bool is_with_windows_key(int virtualKey, Modifiers held) {
    return held.windows && !held.any() && virtualKey != VK_LWIN && virtualKey != VK_RWIN && virtualKey != VK_APPS;
}

// The keypad's Enter has no virtual key of its own, so it borrows that of a key which few keyboards have.
KeyCode windows_combination(int virtualKey, KeyFlags flags) {
    return kWindowsKeyBase + (virtualKey == VK_RETURN && flags.extended() ? VK_SEPARATOR : virtualKey);
}

// The input method hides which key it has held back, but not where on the keyboard that lies.
int letter_or_digit_at(int scanCode) {
    constexpr std::pair<int, std::wstring_view> kRows[] = {
        {0x02, L"1234567890"}, {0x10, L"QWERTYUIOP"}, {0x1E, L"ASDFGHJKL"}, {0x2C, L"ZXCVBNM"}};
    for (const auto& [firstScanCode, keys] : kRows) {
        if (const wchar_t key = unit_at(keys, scanCode - firstScanCode))
            return key;
    }
    return VK_PROCESSKEY;
}

KeyCode lock_or_break_key(int virtualKey, KeyFlags flags, Modifiers held) {
    switch (virtualKey) {
    case VK_CANCEL: return kKeyUserBreak;
    case VK_PAUSE: return held.ctrl ? kKeyUserBreak : kKeyPause;
    case VK_CAPITAL: return kKeyCapsLock;
    case VK_SCROLL: return kKeyScrollLock;
    default: return flags.scan_code() == kScanPause && flags.extended() ? kKeyNumLock : kNoKey;
    }
}

bool is_printable(wchar_t character) {
    return (character >= L' ' && character <= L'~') || character >= 0xA0;
}

KeyCode printable_key(wchar_t character, KeyFlags flags) {
    const KeyCode withScanCode = code_of(flags.scan_code(), character);
    if (withScanCode == kKeyPadStar || withScanCode == kKeyPadMinus || withScanCode == kKeyPadPlus)
        return withScanCode;
    return character == L'/' && flags.extended() ? kKeyPadSlash : character;
}

// For a character that another program has posted, which comes from no key.
KeyCode posted_control_key(wchar_t character) {
    for (const KeyCode key : {kKeyBackspace, kKeyTab, kKeyEnter, kKeyEsc}) {
        if (LOBYTE(key) == character)
            return key;
    }
    return character;
}

KeyCode control_key(wchar_t character, KeyFlags flags, Modifiers held) {
    if (character == LOBYTE(kKeyCtrlV) && flags.scan_code() == 0 && held.ctrl)
        return kKeyCtrlV;
    if (flags.bits == 0 && !held.ctrl && !held.shift)
        return posted_control_key(character);
    if (character == L'\t' && held.shift && !held.ctrl)
        return kKeyShiftTab;
    // Some systems give Ctrl+Backspace the character of Backspace alone, where Windows gives it DEL. Ctrl+H has that
    // character too, from another key.
    if (character == LOBYTE(kKeyBackspace) && flags.scan_code() == HIBYTE(kKeyBackspace) && held.ctrl && !held.alt)
        return code_of(flags.scan_code(), kDeleteCharacter);
    const KeyCode key = code_of(flags.scan_code(), character);
    if (!flags.extended())
        return key;
    return key == kKeyEnter ? kKeyPadEnter : key == kKeyCtrlEnter ? kKeyCtrlPadEnter : key;
}

} // namespace

KeyCode translate_key_down(int virtualKey, KeyFlags flags, Modifiers held) {
    if (virtualKey == VK_PROCESSKEY && held.ctrl && held.alt)
        virtualKey = letter_or_digit_at(flags.scan_code());
    if (is_with_windows_key(virtualKey, held))
        return windows_combination(virtualKey, flags);
    if (is_function_key(virtualKey))
        return function_key(virtualKey, row_without_alt(held));
    if (is_navigation_key(flags))
        return navigation_key(virtualKey, flags, held);
    if (const KeyCode key = lock_or_break_key(virtualKey, flags, held); key != kNoKey || !held.ctrl)
        return key;
    // Programs that paste by sending Ctrl+V often give it no scan code.
    if (virtualKey == 'V')
        return kKeyCtrlV;
    if (is_letter_key(virtualKey))
        return held.alt ? alt_letter(virtualKey) : kNoKey;
    if (is_digit_key(virtualKey))
        return ctrl_digit(virtualKey);
    return held.alt ? modified_key(flags).withBoth : modified_key(flags).withCtrl;
}

KeyCode translate_sys_key_down(int virtualKey, KeyFlags flags, Modifiers held) {
    if (is_with_windows_key(virtualKey, held))
        return windows_combination(virtualKey, flags);
    if (virtualKey == VK_F10 && !held.alt && !(held.shift && held.ctrl))
        return function_key(virtualKey, row_without_alt(held));
    if (is_function_key(virtualKey))
        return function_key(virtualKey, kAltRow);
    // With Alt, the keypad's digits are the system's way to enter a character by its number.
    if (is_navigation_key(flags))
        return flags.extended() ? code_of(flags.scan_code(), Variant::GreyAlt) : kNoKey;
    if (is_letter_key(virtualKey))
        return alt_letter(virtualKey);
    return is_digit_key(virtualKey) ? alt_digit(virtualKey) : modified_key(flags).withAlt;
}

KeyCode translate_char(wchar_t character, KeyFlags flags, Modifiers held) {
    if (flags.bits == kAltNumberFlags)
        return character;
    return is_printable(character) ? printable_key(character, flags) : control_key(character, flags, held);
}
