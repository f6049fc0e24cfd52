// Dialog boxes that macros describe: `dialogbox` begins one, a statement per control adds to it, and `enddialog`
// shows it and waits. How it ended is %PushButton; what the user chose is read from ^CheckBox, ^RadioButton,
// ^EditText, ^ListBox, ^ListBoxNdx and ^ListBoxCnt.
#pragma once

#include "StdLib/handles.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ControlKind {
    PushButton,
    DefPushButton,
    CheckBox,
    GroupBox,
    RadioButton,
    ComboBox,
    ListBox,
    EditText,
    EditPassword,
    Icon,
    LeftText,
    RightText,
    CenterText,
};

constexpr int kMaxDialogControls = 256;
constexpr int kMaxCheckBoxes = 128;
constexpr int kMaxRadioGroups = 32;
constexpr int kMaxEditFields = 8;
constexpr int kMaxListBoxes = 1024;

struct DialogControl {
    HWND window = nullptr;
    int identity = 0; // the id; for a label its position, x in the high 16 bits and y in the low ones
    ControlKind kind = ControlKind::PushButton;
    int group = 0;
    wchar_t accessKey = 0;
    bool keyHandling = false;
    bool multiSelect = false;
    bool returnIsNewLine = false;
    bool directoryBox = false;
    std::wstring pattern; // a directory box's file part
    HICON icon = nullptr;
    std::shared_ptr<const GdiObject<HFONT>> font;
    std::wstring macro;
};

struct MacroDialog {
    std::wstring title;
    HWND window = nullptr;
    int timeoutMs = 0;
    int sequence = 0;
    std::array<std::uint8_t, kMaxCheckBoxes + 1> checks{};
    std::array<int, kMaxRadioGroups + 1> radios{};
    std::vector<DialogControl> controls;
};

extern std::list<MacroDialog> gMacroDialogs;
// The dialog being described or shown; null when none is current.
extern HWND gMacroDialogWindow;

// Called once the dialog is shown and has the focus, before the wait. Tests replace it to act as the user would.
extern std::function<void(HWND dialog)> gMacroDialogShown;

// After a failure between `dialogbox` and `enddialog`: the unfinished dialog goes, so that later ones and closing work.
void discard_unfinished_dialog();

// At exit.
void destroy_macro_dialogs();

// Asks for a line of text with the profile's QxCommonInputString dialog. Nothing when the user cancelled, or when the
// profile left no answer in @CommonString.
std::optional<std::wstring> ask_common_input_string(std::wstring_view prompt, std::wstring_view defaultText);
