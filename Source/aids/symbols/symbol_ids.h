// The controls of the symbol table, shared by its dialog resource and its code.
#pragma once

#define IDC_SYMBOL_INSERT_LAST 1
#define IDC_SYMBOL_CLOSE 2
#define IDC_SYMBOL_EDIT 3
#define IDC_SYMBOL_PREVIOUS 4
#define IDC_SYMBOL_NEXT 5
#define IDC_SYMBOL_ONCE 1274
#define IDC_SYMBOL_FRAME 1275
