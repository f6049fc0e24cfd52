// The controls of the dialog of recent files.
#pragma once

#define IDC_RECENT_LIST 1089
#define IDC_RECENT_CLEAR 3
