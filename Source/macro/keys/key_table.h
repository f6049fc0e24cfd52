// Key codes, and the table of named keys with the macro text bound to each.
//
// A printable character is its own code. A key that gives a control character has its scan code in the high byte and
// the character in the low byte; one that gives none has 0 or a small variant number there. The codes from 0xFB00 up
// stand for the Windows-key combinations, the lock keys and the mouse.
#pragma once

#include "macro/interpreter/macro_text.h"

#include <array>
#include <cstdint>

using KeyCode = std::uint16_t;

constexpr KeyCode kNoKey = 0;
constexpr KeyCode kKeyNull = 0x0001;      // no keyboard makes it
constexpr KeyCode kKeyUserBreak = 0xFFFF; // never in the table

constexpr KeyCode kKeyEsc = 0x011B;
constexpr KeyCode kKeyBackspace = 0x0E08;
constexpr KeyCode kKeyTab = 0x0F09;
constexpr KeyCode kKeyShiftTab = 0x0F00;
constexpr KeyCode kKeyEnter = 0x1C0D;
constexpr KeyCode kKeyCtrlEnter = 0x1C0A;
constexpr KeyCode kKeyCtrlK = 0x250B;
constexpr KeyCode kKeyCtrlV = 0x2F16;
constexpr KeyCode kKeyAltB = 0x1D02;
constexpr KeyCode kKeyAltU = 0x1D15;
constexpr KeyCode kKeyAltV = 0x1D16;

constexpr KeyCode kKeyUp = 0x4810;
constexpr KeyCode kKeyDown = 0x5010;
constexpr KeyCode kKeyLeft = 0x4B10;
constexpr KeyCode kKeyRight = 0x4D10;
constexpr KeyCode kKeyIns = 0x5210;
constexpr KeyCode kKeyDel = 0x5310;

constexpr KeyCode kKeyPadUp = 0x4800;
constexpr KeyCode kKeyPadDown = 0x5000;
constexpr KeyCode kKeyPadLeft = 0x4B00;
constexpr KeyCode kKeyPadRight = 0x4D00;
constexpr KeyCode kKeyPadIns = 0x5200;
constexpr KeyCode kKeyPadDel = 0x5300;
constexpr KeyCode kKeyPadSlash = 0xE02F;
constexpr KeyCode kKeyPadStar = 0x372A;
constexpr KeyCode kKeyPadMinus = 0x4A2D;
constexpr KeyCode kKeyPadPlus = 0x4E2B;
constexpr KeyCode kKeyPadEnter = 0xE00D;
constexpr KeyCode kKeyCtrlPadEnter = 0xE00A;

constexpr KeyCode kKeyApps = 0xFB00;
constexpr KeyCode kKeyPause = 0xFD1D;
constexpr KeyCode kKeyCapsLock = 0xFD3A;
constexpr KeyCode kKeyNumLock = 0xFD45;
constexpr KeyCode kKeyScrollLock = 0xFD46;
constexpr KeyCode kKeyCtrlTwice = 0xFD36;
constexpr KeyCode kKeyShiftTwice = 0xFD39;
constexpr KeyCode kKeyAltTwice = 0xFD42;

constexpr KeyCode kMouseAllButtons = 0xFE01;
constexpr KeyCode kMouseLeftAndMiddle = 0xFE02;
constexpr KeyCode kMouseLeftAndRight = 0xFE03;
constexpr KeyCode kMouseMiddleAndRight = 0xFE04;
constexpr KeyCode kMouseLeft = 0xFE05;
constexpr KeyCode kMouseRight = 0xFE06;
constexpr KeyCode kMouseMiddle = 0xFE07;
constexpr KeyCode kMouseLeftTwice = 0xFE08;
constexpr KeyCode kMouseRightTwice = 0xFE09;
constexpr KeyCode kMouseMiddleTwice = 0xFE0A;
constexpr KeyCode kMouseLeftDrag = 0xFE0B;
constexpr KeyCode kMouseRightDrag = 0xFE0C;
constexpr KeyCode kMouseMiddleDrag = 0xFE0D;
constexpr KeyCode kMouseLeftDragEnd = 0xFE0E;
constexpr KeyCode kMouseRightDragEnd = 0xFE0F;
constexpr KeyCode kMouseMiddleDragEnd = 0xFE10;
constexpr KeyCode kMouseWheelAway = 0xFE11;
constexpr KeyCode kMouseWheelToward = 0xFE12;

struct KeyDefEntry {
    KeyCode code = kNoKey;
    std::wstring_view name;
    MacroText text; // empty while the key is unbound
};

constexpr int kKeyCount = 453;
using KeyTable = std::array<KeyDefEntry, kKeyCount>;

// Begins with the built-in bindings. Only the texts ever change.
extern KeyTable gKeyTable;

// Null when there is no such key. Names are matched in any case.
KeyDefEntry* find_key_by_code(KeyCode code);
KeyDefEntry* find_key_by_name(std::wstring_view name);

// The key whose binding the dispatch is running, and that binding. Reloading a profile that rebinds the key stops it.
struct RunningKeyText {
    const KeyDefEntry* key = nullptr;
    MacroText text;
};

extern RunningKeyText gRunningKeyText;
