// The controls of the dialog that maps the print program's font codes to installed faces.
#pragma once

#define IDC_FONTMAP_RESET 3
#define IDC_FONTMAP_ENGLISH_LABEL 1002
#define IDC_FONTMAP_FIRST_LABEL 1003 // "~FA" to "~FZ": 1003 to 1028
#define IDC_FONTMAP_FIRST_COMBO 1100 // A to Z: 1100 to 1125
#define IDC_FONTMAP_ENGLISH 1126
