// The control of the file viewer, shared by its resource script and its code.
#pragma once

#define IDC_VIEW_TEXT 1229
