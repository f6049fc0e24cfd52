// The margins of the current document, as display columns.
#pragma once

#include "docstore/files/load.h" // the default margins
#include "docstore/model/document.h"

// The right margin of a text that has none.
constexpr int kNoRightMargin = kMaxLineUnits;

extern bool gMarginsOn;
extern int gLeftMargin;  // where every line of a paragraph but the first begins
extern int gParaMargin;  // where the first begins
extern int gRightMargin; // the last column that text may use

// The macro text that sets these margins.
std::wstring margins_command(int left, int right, int para);
