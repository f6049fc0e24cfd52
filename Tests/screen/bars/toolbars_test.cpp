#include "screen/bars/toolbars.h"

#include "StdLib/scope.h"
#include "macro/keys/key_macros.h"
#include "screen/paint/refresh.h"
#include "support/editor_test.h"

#include <commctrl.h>

namespace {

class Toolbars : public EditorTest {
protected:
    static BYTE state_of(int commandId) {
        refresh_screen();
        return static_cast<BYTE>(SendMessageW(toolbar_window_of_command(commandId), TB_GETSTATE, commandId, 0));
    }
};

TEST_F(Toolbars, ShippedButtonsHaveTextsAndTips) {
    for (const int id : {1001, 1004, 1012, 1120, 1287, 1288, 1099, 1210}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(toolbar_tooltip_text(id).empty());
        const std::wstring text = toolbar_button_text(id);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 9u);
    }
    EXPECT_EQ(toolbar_tooltip_text(1241), L""); // the symbol bar types
    EXPECT_EQ(toolbar_tooltip_text(9999), L"");
    run(L"[def icon_new=[new]]");
    EXPECT_EQ(toolbar_tooltip_text(1001), L"");
    EXPECT_EQ(toolbar_button_text(1001), L"");
    run(L"[def icon_new=[%text=\"一二三四五六七八九十\"][%hint=\"tip\"][new]]");
    EXPECT_EQ(toolbar_button_text(1001), L"一二三四五六七八九");
    EXPECT_EQ(toolbar_tooltip_text(1001), L"tip");
}

TEST_F(Toolbars, ButtonsFollowTheEditor) {
    ASSERT_TRUE(toolbar_window_of_command(1005));
    set_text(L"one\ntwo");
    EXPECT_FALSE(state_of(1005) & TBSTATE_ENABLED); // cut, with nothing marked
    EXPECT_FALSE(state_of(1012) & TBSTATE_ENABLED); // undo, with nothing done
    run(L"[mark line]");
    EXPECT_TRUE(state_of(1005) & TBSTATE_ENABLED);
    press(L"x");
    EXPECT_TRUE(state_of(1012) & TBSTATE_ENABLED);
    EXPECT_TRUE(state_of(1287) & TBSTATE_ENABLED);
}

TEST_F(Toolbars, RecordButtonIsDownWhileKeysAreRecorded) {
    ASSERT_EQ(run(L"[showtoolbar TBTool ON]"), L"");
    ASSERT_TRUE(toolbar_window_of_command(1103));
    EXPECT_FALSE(state_of(1103) & TBSTATE_CHECKED);
    {
        const ScopedValue recording(gRecording, true);
        EXPECT_TRUE(state_of(1103) & TBSTATE_CHECKED);
    }
    EXPECT_FALSE(state_of(1103) & TBSTATE_CHECKED);
    EXPECT_EQ(run(L"[showtoolbar TBTool OFF]"), L"");
}

TEST_F(Toolbars, ShowAndHideOneBar) {
    EXPECT_FALSE(toolbar_window_of_command(1241));
    EXPECT_EQ(run(L"[showtoolbar tbsymbol ON]"), L"");
    EXPECT_TRUE(toolbar_window_of_command(1241));
    EXPECT_TRUE(toolbar_window_of_command(1001));
    EXPECT_EQ(run(L"[showtoolbar TBSymbol OFF][showtoolbar nosuchbar ON]"), L"");
    EXPECT_FALSE(toolbar_window_of_command(1241));
    EXPECT_TRUE(set_toolbar_icon_size(L"BIGGER"));
    EXPECT_EQ(toolbar_icon_size(), 24);
    EXPECT_FALSE(set_toolbar_icon_size(L"huge"));
    EXPECT_EQ(toolbar_icon_size(), 24);
    EXPECT_TRUE(set_toolbar_icon_size(L"small"));
}

} // namespace
