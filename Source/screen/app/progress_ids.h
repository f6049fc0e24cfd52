// The controls of the progress dialog. They are macros because the resource compiler reads them too.
#pragma once

#define IDC_PROGRESS_BAR 1200
#define IDC_PROGRESS_CANCEL 1245
#define IDC_PROGRESS_TEXT 1286
