#include "screen/panes/mouse_pointer.h"

#include "screen/services.h"
#include "support/macro_test.h"

namespace {

using MousePointer = MacroTest;

// What the pane leaves shown when the pointer comes over it.
HCURSOR pointer_over_pane() {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SendMessageW(gEditWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(gEditWindow), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

TEST_F(MousePointer, IsHiddenOverThePaneWhileTheOptionIsOff) {
    const HCURSOR iBeam = LoadCursorW(nullptr, IDC_IBEAM);
    EXPECT_EQ(pointer_over_pane(), iBeam);

    SetCursor(iBeam);
    EXPECT_EQ(run(L"[set mouse off][set mouse off]"), L"");
    EXPECT_FALSE(gMouseShown);
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(pointer_over_pane(), nullptr);

    EXPECT_EQ(run(L"[set mouse on]"), L"");
    EXPECT_TRUE(gMouseShown);
    EXPECT_EQ(GetCursor(), iBeam) << "the shape that was hidden comes back";
    EXPECT_EQ(pointer_over_pane(), iBeam);
}

} // namespace
