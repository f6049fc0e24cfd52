// The running copies of the program. There is normally one, to which every later start hands its command line.
#pragma once

#include "StdLib/handles.h"

#include <optional>
#include <string_view>
#include <vector>

// This process's number among them, from 1.
extern int gInstanceNdx;

// Their main windows, this one's included.
int count_instances();

// The main window of the next live instance in the list after this one, or null.
HWND find_next_instance();

// The main windows of the live instances whose current document has this name, in the list's order. A full path is
// compared whole, any other name with the file names. At most 127.
std::vector<HWND> find_instances_by_file(std::wstring_view fileName);

// Setting: at the mouse while a popup that the mouse opened is shown (gPopupMousePoint), else at the cursor.
enum class CaretPlace { Setting, Cursor };

// Moves a small popup window next to the cursor or the mouse, within the screen.
void place_near_caret(HWND window, CaretPlace place);

// Restores the window if it is minimised, and brings it to the front.
void raise_instance(HWND mainWindow);

// While any process holds one, a new start knows that it is not the first.
using InstanceClaim = KernelHandle;

// Empty when a running instance has taken the command line over, and this start has nothing more to do.
[[nodiscard]] std::optional<InstanceClaim> claim_instance(std::wstring_view commandLine);

// The mark of the hidden window of a run with "/B", which the user can neither see nor answer: later starts go their
// own way.
inline constexpr const wchar_t* kBatchRunProperty = L"Tavolex.BatchRun";

// The receiving side of that.
void on_new_command_line();

// The list in QX.INI through which instances find one another. The last to leave deletes it.
void enter_instance_list();
void leave_instance_list();
