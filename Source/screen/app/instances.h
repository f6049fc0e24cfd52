// The running copies of the program. There is normally one, to which every later start hands its command line.
#pragma once

#include "StdLib/handles.h"

#include <optional>
#include <string_view>

// This process's number among them, from 1.
extern int gInstanceNdx;

// Their main windows, this one's included.
int count_instances();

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
