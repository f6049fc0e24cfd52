// What the macro dialogs share between describing one and showing it. Private to macro/ui.
#pragma once

#include "StdLib/handles.h"
#include "macro/ui/macro_dialogs.h"

#include <memory>
#include <optional>
#include <string_view>

// The dialog being described or shown, and the copies of its tables that the statements change.
struct DialogWork {
    MacroDialog* dialog = nullptr;
    std::vector<DialogControl> controls;
    std::array<std::uint8_t, kMaxCheckBoxes + 1> checks{};
    std::array<int, kMaxRadioGroups + 1> radios{};
    int currentGroup = 0;
    ControlKind lastCheckKind = ControlKind::CheckBox;
    int defaultFocusId = 0;
    HWND lastClicked = nullptr;
    bool building = false;
    bool ignoring = false;
    bool replaceNext = false;
    bool done = false;
    bool waiting = false;  // enddialog shows it and waits
    WPARAM closingKey = 0; // the key that ended it, whose character is then dropped
};

extern DialogWork gDialogWork;

// The font of the controls, and the units of the layout that it gives.
struct DialogFont {
    LOGFONTW description{};
    std::shared_ptr<const GdiObject<HFONT>> font;
    bool madeBySetfont = false;
    int averageWidth = 0; // pixels; a layout unit is a quarter of it across, an eighth of the height down
    int height = 0;
};

extern DialogFont gDialogFont;

void reset_dialog_font();
void make_dialog_font();
int units_to_x(int units);
int units_to_y(int units);

// A text of a statement as the dialog shows it: U+0001, U+0002 and U+0003 stand for a comma, a double quote and a
// single quote, a text in double quotes loses them, and "NULL" is empty.
std::wstring control_text(std::wstring text);

bool is_button_kind(ControlKind kind); // push buttons and icons
// The text of an item of a list or combo box; empty when there is no such item.
std::wstring list_item_text(const DialogControl& control, int item);
// Also for the edit field inside a combo box.
DialogControl* control_of_window(HWND window);

// Ends the shown dialog: PushButton is the result, and unless it is 2 the results are collected.
void end_macro_dialog(int result);

// The dialog's window procedure, and the key handling of its controls.
INT_PTR CALLBACK macro_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK macro_control_subclass_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR);

// The directory listing for a box whose source began with "<": of the pattern, by default the one it keeps, which
// lists the current folder.
void fill_directory_box(const DialogControl& control, std::wstring pattern = {});
