#include "aids/ime/native_mode.h"

#include "StdLib/handles.h"

#include "macro/interpreter/command.h"
#include "macro/options/option.h"
#include "macro/variables/system_variable.h"

#include <msctf.h>

#include <array>

bool gForceChinese = false;

namespace {

// MinGW's headers lack these, or declare them without a definition.
constexpr GUID kThreadMgrClass = {0x529a9e6b, 0x6587, 0x4f23, {0xab, 0x9e, 0x9c, 0x7d, 0x68, 0x3e, 0x3c, 0x50}};
constexpr GUID kThreadMgrInterface = {0xaa80e801, 0x2021, 0x11d2, {0x93, 0xe0, 0x00, 0x60, 0xb0, 0x67, 0xb8, 0x6e}};
constexpr GUID kCompartmentMgrInterface = {
    0x7dcf57ac, 0x18ad, 0x438b, {0x82, 0x4d, 0x97, 0x9b, 0xff, 0xb7, 0x4b, 0x7c}};
constexpr GUID kConversionCompartment = {0xccf05dd8, 0x4a87, 0x11d7, {0xa6, 0xe2, 0x00, 0x06, 0x5b, 0x84, 0x43, 0x5c}};
constexpr DWORD kNativeMode = 1; // TF_CONVERSIONMODE_NATIVE

// The thread manager, activated for as long as it lives, and the conversion-mode compartment.
class ConversionCompartment {
public:
    ConversionCompartment() {
        if (FAILED(CoCreateInstance(kThreadMgrClass, nullptr, CLSCTX_INPROC_SERVER, kThreadMgrInterface,
                                    threads_.put_void())))
            return;
        ComRef<ITfCompartmentMgr> manager;
        if (FAILED(threads_->QueryInterface(kCompartmentMgrInterface, manager.put_void())))
            return;
        if (FAILED(manager->GetCompartment(kConversionCompartment, compartment_.put())))
            return;
        active_ = SUCCEEDED(threads_->Activate(&client_));
    }
    ~ConversionCompartment() {
        if (active_)
            threads_->Deactivate();
    }
    ConversionCompartment(const ConversionCompartment&) = delete;
    ConversionCompartment& operator=(const ConversionCompartment&) = delete;

    std::optional<DWORD> value() const {
        if (!active_)
            return std::nullopt;
        VARIANT value;
        VariantInit(&value);
        if (FAILED(compartment_->GetValue(&value)) || value.vt != VT_I4) {
            VariantClear(&value);
            return std::nullopt;
        }
        return static_cast<DWORD>(value.lVal);
    }

    void set(DWORD mode) const {
        if (!active_)
            return;
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(mode);
        compartment_->SetValue(client_, &value);
    }

private:
    ComRef<ITfThreadMgr> threads_;
    ComRef<ITfCompartment> compartment_;
    TfClientId client_ = 0;
    bool active_ = false;
};

std::optional<DWORD> read_system_mode() {
    return ConversionCompartment().value();
}

void write_system_mode(DWORD mode) {
    ConversionCompartment().set(mode);
}

// What each `push input` saved: whether the mode was off. Deeper pushes are only counted.
constexpr int kSavedModes = 9;
std::array<bool, kSavedModes> gSavedModeOff = {};
int gPushDepth = 0;
// Whether the mode was on when the cursor last left the text for the command line.
bool gNativeInText = false;

bool var_InputChinese() {
    return !ime_native_mode_off();
}

void set_input_option(const OptionValue& value) {
    const wchar_t first = value.text.empty() ? L'\0' : static_cast<wchar_t>(towupper(value.text.front()));
    if (first == L'C')
        ime_set_native_mode(true);
    else if (first == L'E')
        ime_set_native_mode(false);
}

constexpr CommandEntry kInputModeCommands[] = {
    {L"push input", cmd_push_input},
    {L"pop input", cmd_pop_input},
};
const Registration kCommandsRegistered(kInputModeCommands);

constexpr SysVarEntry kInputModeVariables[] = {{L"InputChinese", var_InputChinese}};
const Registration kVariablesRegistered(kInputModeVariables);

constexpr OptionAction kInputModeOptions[] = {
    {L"INPUT", set_input_option},
    {L"FORCECHINESE", &gForceChinese},
};
const Registration kOptionsRegistered(kInputModeOptions);

} // namespace

InputModeCompartment gInputModeCompartment = {read_system_mode, write_system_mode};

void cmd_push_input() {
    if (gPushDepth < kSavedModes)
        gSavedModeOff[gPushDepth] = ime_native_mode_off();
    ++gPushDepth;
}

// A saved "off" switches nothing: only a mode that was on comes back.
void cmd_pop_input() {
    if (gPushDepth == 0)
        return;
    --gPushDepth;
    if (gPushDepth < kSavedModes && !gSavedModeOff[gPushDepth])
        ime_set_native_mode(true);
}

bool ime_native_mode_off() {
    return gInputModeCompartment.read() != kNativeMode;
}

void ime_set_native_mode(bool on) {
    const std::optional<DWORD> mode = gInputModeCompartment.read();
    if (!mode)
        return;
    gInputModeCompartment.write(on ? *mode | kNativeMode : *mode & ~kNativeMode);
}

void follow_cursor_with_native_mode(bool startedInText, bool nowInText) {
    if (startedInText == nowInText)
        return;
    if (!nowInText) {
        gNativeInText = !ime_native_mode_off();
        if (gNativeInText)
            ime_set_native_mode(false);
    } else if (gForceChinese || gNativeInText) {
        ime_set_native_mode(true);
    }
}
