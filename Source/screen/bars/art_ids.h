// Resource ids of the program's icons and toolbar bitmaps. They are macros because the resource compiler reads them
// too.
#pragma once

#define IDI_PROGRAM 128
#define IDI_CLOSE_TAB 278

// A toolbar bitmap is one row of square images, 16 (small) or 24 (big) pixels wide, in the order of
// Resources/icons/toolbar_strips.ini. It has 32 bits a pixel with alpha that is not premultiplied: load it with
// LR_CREATEDIBSECTION and add it to an ILC_COLOR32 image list.
#define IDB_FILE_SMALL 1001
#define IDB_FILE_BIG 1020
#define IDB_EDIT_SMALL 1010
#define IDB_EDIT_BIG 1029
#define IDB_TABLE_SMALL 1003
#define IDB_TABLE_BIG 1022
#define IDB_TOOL_SMALL 1004
#define IDB_TOOL_BIG 1023
#define IDB_ADVANCE_SMALL 1005
#define IDB_ADVANCE_BIG 1024
#define IDB_SYMBOL_SMALL 1008
#define IDB_SYMBOL_BIG 1027
#define IDB_DEFINE_SMALL 1009
#define IDB_DEFINE_BIG 1028

// What the edit toolbar names until an icon size is chosen: the same images as IDB_EDIT_SMALL.
#define IDB_EDIT_INITIAL 1002
