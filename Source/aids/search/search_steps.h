// One step of the prepared search: from the cursor to the next hit, forward or upward, or the news that there is none.
#pragma once

#include "docstore/model/document.h"

#include <string>

class ProgressDialog;

enum class StepResult { Found = 0, NotFound = -1, Broken = -2 };

// The cursor stands on the first character of the hit when it is found. Otherwise it goes back where the run began,
// or, once the run has found something, where the step began. Sets gSearchFound.
StepResult search_step_forward();
StepResult search_step_backward();

// The line followed by the next one, as a search across lines sees them: a regular expression that asks for line ends
// gets gSearchLineEnd between them, and otherwise the next line comes without its leading blanks.
std::wstring build_cross_line_text(Document& document, LineNo lineNo);

// Whether a hit of that length at that place of the current document passes options M and W and the anchors.
bool hit_passes(Document& document, LineNo lineNo, int index, int length);

// Shows the box of a regular expression that does not compile, and leaves "Process/SyntaxError" pending.
void report_regex_search_error(std::wstring_view pattern);

// Lowered only while the screen colours lines, which report nothing.
extern bool gReportRegexErrors;

// Open while a search over a big file or many files shows its progress; null otherwise.
extern ProgressDialog* gSearchProgress;
// A run stops at this line, or at the last one while it is -1: a list of results never searches its own new lines.
extern LineNo gSearchEndLineNo;
// The line from which a big file's progress is counted.
extern LineNo gProgressBaseLine;
