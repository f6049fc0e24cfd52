// The print setup dialog, which edits the keys of the current print setting.
#pragma once

#include <windows.h>

#include <string_view>

// Modal over `owner`. `printer` is the printer chosen in the print dialog. True when OK stored the setting.
bool run_print_setup(HWND owner, std::wstring_view printer);
