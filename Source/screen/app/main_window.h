// The main frame. It keeps the keyboard focus, so every key, menu command and timer of the program arrives here.
#pragma once

#include <windows.h>

extern HINSTANCE gInstance;
extern HWND gMainWindow;
// The pane that has the caret.
extern HWND gEditWindow;

// Instances know one another by it, so the editor inside the test program has another.
extern const wchar_t* gMainWindowClass;

// Other instances send some of these, so the numbers are fixed.
constexpr UINT UM_RUN_KEY = WM_USER + 4;
constexpr UINT UM_FORM_RELAYOUT = WM_USER + 5;
constexpr UINT UM_FILES_CHANGED = WM_USER + 6;
constexpr UINT UM_INSTANCE_KEY = WM_USER + 7;
constexpr UINT UM_NEWS_ARRIVED = WM_USER + 9;
constexpr UINT UM_DESTROY_MAIN = WM_USER + 255;
constexpr UINT UM_RUN_INSTANCE_CMD = WM_APP + 1;
constexpr UINT UM_NEW_COMMAND_LINE = WM_APP + 2;

constexpr UINT_PTR TIMER_AUTOSAVE_CHECK = 9901;
constexpr UINT_PTR TIMER_STATUS_REFRESH = 9905;
constexpr UINT_PTR TIMER_NOTICE = 9906;
constexpr UINT_PTR TIMER_PREVIEW_REFRESH = 9907;
constexpr UINT_PTR TIMER_TIMED_MACROS = 9999;

// Sets gMainWindow, with its bars and timers. It is not shown yet.
void create_main_window(const RECT& rectangle);

// Gives a text in the status bar its ten seconds.
void restart_status_timer();

// Places the bars and panes and works out the text grid. Call it after changing any of them.
void layout_main_window();
