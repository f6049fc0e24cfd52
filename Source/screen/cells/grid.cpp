#include "screen/cells/grid.h"

#include "docstore/model/document.h"
#include "macro/variables/system_variable.h"

#include <algorithm>

namespace {

constexpr int kCmdMsgRows = 2;
constexpr int kScrollStepsAcross = 4;
constexpr int kStartColumns = 80;
constexpr int kStartRows = 25;

bool var_IsRight() {
    return gCurrentDocument && gCurrentDocument->column == gScreenCols - 1;
}

constexpr SysVarEntry kGridVariables[] = {
    {L"EditH", &gTextRows},
    {L"EditW", &gScreenCols},
    {L"IsRight", var_IsRight},
};
const Registration kVariablesRegistered(kGridVariables);

} // namespace

int gScreenCols = kStartColumns;
int gTotalRows = kStartRows;
int gTextRows = kStartRows - kCmdMsgRows;
int gHScrollStep = kStartColumns / kScrollStepsAcross;
bool gCmdMsgVisible = true;

void set_grid(int columns, int rows) {
    const int otherRows = gCmdMsgVisible ? kCmdMsgRows : 0;
    gScreenCols = std::clamp(columns, kMinScreenCols, kMaxScreenCols);
    gTotalRows = std::clamp(rows, otherRows + 1, kMaxScreenRows);
    gTextRows = gTotalRows - otherRows;
    gHScrollStep = gScreenCols / kScrollStepsAcross;
}
