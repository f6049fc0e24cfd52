// The control of the message popup. It is a macro because the resource compiler reads it too.
#pragma once

#define IDC_POPUP_TEXT 1101
