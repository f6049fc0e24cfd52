// Looking at the frame of the current document.
#pragma once

#include "screen/cells/grid.h"
#include "screen/paint/display.h"
#include "support/editor_test.h"

class ScreenTest : public EditorTest {
protected:
    ScreenTest() {
        gLightBar = false;
        set_grid(20, 6);
    }

    static Frame frame() { return build_frame(view_of(*gCurrentDocument)); }

    // Without trailing blanks.
    static std::wstring row_text(const ScreenRow& row) {
        std::wstring text;
        for (const ScreenCell& cell : row)
            text += cell.text;
        return text.erase(text.find_last_not_of(L' ') + 1);
    }

    // The text rows, joined by "\n", with a dot for each character that `holds` is false of.
    static std::wstring picked(auto holds) {
        const Frame shown = frame();
        std::wstring text;
        for (int row = 0; row < shown.textRows && shown.view.topLineNo + row < gCurrentDocument->totalLines; ++row) {
            if (row > 0)
                text += L'\n';
            for (const ScreenCell& cell : shown.rows[row])
                if (cell.width > 0)
                    text += holds(cell) ? cell.text : L".";
            text.erase(text.find_last_not_of(L". ") + 1);
        }
        return text;
    }

    static std::wstring colored() {
        return picked([](const ScreenCell& cell) { return cell.attr.colors != gAreaColors.text; });
    }
};
