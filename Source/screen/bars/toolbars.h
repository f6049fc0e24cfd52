// The rebar below the menu, with up to seven toolbars. A button runs a macro of the profile, named after it, whose
// body also gives the button's text and tooltip: [%text="…"][%hint="…"].
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Null while the toolbar is switched off, and in a batch run.
extern HWND gRebar;

// TOOLBAR.
extern bool gToolbarOn;

// Takes its strip off the top of the area, and returns the rest.
RECT place_rebar(RECT area);

// Destroys the rebar, and makes it again when the toolbar is on.
void recreate_toolbar();

// "small" or "big"; any other text changes nothing. False then.
bool set_toolbar_icon_size(std::wstring_view size);
int toolbar_icon_size();

// The toolbar that has a button with this id, while it is shown; else null.
HWND toolbar_window_of_command(int commandId);

// The macro text of a button, or none; also the symbol bar's buttons have none.
std::optional<std::wstring_view> toolbar_button_macro(int commandId);

// False for a button whose macro no profile defines: it is left off its bar.
bool toolbar_button_shown(int commandId);

// Between the first two quotes after "%hint", or after "%text", in the body of the button's macro.
std::wstring toolbar_tooltip_text(int commandId);
std::wstring toolbar_button_text(int commandId);

// Enabled and pressed as the editor stands. After every key.
void update_toolbar_states();

// The toolbars' notifications to the main window. False for any other.
bool on_toolbar_notify(const NMHDR& header, LRESULT& result);
