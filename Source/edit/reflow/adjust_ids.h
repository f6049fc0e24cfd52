// The controls of the dialog of the adjust characters. Macros, because the resource compiler reads them too.
#pragma once

#define IDC_ADJUST_CHARS 1146
#define IDC_ADJUST_COLUMN1 1161 // to IDC_ADJUST_COLUMN1 + 4
#define IDC_ADJUST_OFF 1166
