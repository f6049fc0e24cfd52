// Applying the colouring rules to the lines of a screen, from its top down.
#pragma once

#include "screen/cells/screen_model.h"
#include "screen/paint/color_rules.h"

class LineColorer {
public:
    explicit LineColorer(std::wstring_view fileName);

    // A record for each unit of the line, or none when it is all plain. A pair that it leaves open goes on in the
    // line of the next call.
    std::vector<CellAttr> color_line(std::wstring_view before, std::wstring_view line, std::wstring_view after);

private:
    struct ActiveRule {
        const ColorRule* rule;
        bool pairOpen = false;
    };

    std::vector<ActiveRule> rules_;
};
