// Building a pane's frame from a document. Nothing here touches a window, a cursor or the working line.
#pragma once

#include "screen/cells/screen_model.h"

// LIGHTBAR: the cursor's row is tinted.
extern bool gLightBar;

// EOLSPACE: what the blanks at the end of a line are shown as.
extern wchar_t gTrailingBlankMark;

// MARGINLINE: 0 for no guide line, 1 for one at the right margin, or else its column, counted from 1.
extern int gMarginLine;

// What the document's own cursor has in view.
View view_of(Document& document);

Frame build_frame(const View& view);

// Whatever a feature shows on top of the text registers one of these (StdLib/registration.h).
struct ScreenOverlay {
    // In the order in which they are drawn.
    enum class Layer { SuggestedWords, Mark, TableGrids, FoundText, LightBar, MessageRow, AreaColors };

    Layer layer;
    void (*draw)(Frame& frame);
};

// What `areacolor` has coloured stays until the next key.
void forget_colored_areas();
