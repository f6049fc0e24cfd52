// The input method's native (Chinese) mode: bit 0 of the keyboard's conversion mode, kept by the text services for
// the thread. This is the one way to read and to switch it; `push input` and `pop input` keep a few saved modes.
#pragma once

#include <windows.h>

#include <optional>

// The compartment's value, and writing it back. The system's; tests replace them. A value that is not a 32-bit
// number reads as none, and a write that fails changes nothing.
struct InputModeCompartment {
    std::optional<DWORD> (*read)();
    void (*write)(DWORD value);
};
extern InputModeCompartment gInputModeCompartment;

// True unless the mode is exactly native and nothing else; also when it cannot be read.
bool ime_native_mode_off();
void ime_set_native_mode(bool on);

// For keys that are letters, not Chinese: native mode is off while it lives, and on again afterwards if it was on.
class NativeModeOff {
public:
    NativeModeOff() : wasNative_(!ime_native_mode_off()) {
        if (wasNative_)
            ime_set_native_mode(false);
    }
    ~NativeModeOff() {
        if (wasNative_)
            ime_set_native_mode(true);
    }
    NativeModeOff(const NativeModeOff&) = delete;
    NativeModeOff& operator=(const NativeModeOff&) = delete;

private:
    bool wasNative_;
};

// `push input` and `pop input`: nine modes are kept, and deeper pushes only counted.
void cmd_push_input();
void cmd_pop_input();

extern bool gForceChinese; // FORCECHINESE: back in the text, native mode is always switched on

// After a key that moved the cursor between the text and the command line: native mode goes off in the command line
// and comes back in the text as it was there, or always under FORCECHINESE.
void follow_cursor_with_native_mode(bool startedInText, bool nowInText);
