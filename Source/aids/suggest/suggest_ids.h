// The control of the suggestion list, shared by its dialog resource and its code.
#pragma once

#define IDC_SUGGESTION_LIST 1156
