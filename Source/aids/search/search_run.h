// Carrying out the prepared search: `find next`, `find prev`, the expressions and the dialogs all end here.
#pragma once

#include "docstore/model/document.h"

#include <string>
#include <string_view>

enum class RunStart { Other, FindNext };

// -1 when there is nothing to search, else 0; the outcome is in gSearchFound and gSearchCount.
int run_search(RunStart start = RunStart::Other);

// The first units of a pattern, for a status text: "..." follows when it is longer.
std::wstring shortened(std::wstring_view text, int units);

// Shows the place that the steps reached: the pane scrolls from the line where the run began.
void show_search_place(LineNo fromLineNo);
