// The controls of the dialog that saves a text as a Word document.
#pragma once

#define IDC_WORD_WHOLE 1090
#define IDC_WORD_MARK 1091
#define IDC_WORD_CONVERT_CODES 1094
#define IDC_WORD_TEXT_ONLY 1095
#define IDC_WORD_SMART 1100
#define IDC_WORD_LINE_PER_PARAGRAPH 1101
#define IDC_WORD_WORD_LAYOUT 1102
#define IDC_WORD_DOS_LAYOUT 1103
#define IDC_WORD_TARGET 1124
#define IDC_WORD_OPEN_AFTER 1129
#define IDC_WORD_BROWSE 1202
