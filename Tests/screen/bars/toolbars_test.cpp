#include "screen/bars/toolbars.h"

#include "StdLib/scope.h"
#include "edit/services.h"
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
    for (const int id : {1001, 1004, 1012, 1120, 1287, 1288, 1099, 1210, 1036, 1037, 1152, 1155, 1062,
                         1063, 1064, 1065, 1066, 1071, 1072, 1073, 1074, 1076, 1077, 1093, 1129}) {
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

TEST_F(Toolbars, AHintBreaksItsLineAtItsFirstTwoMarks) {
    run(L"[def icon_new=[%text=\"新\"][%hint=\"a\\rb\\rc\\rd\"][new]]");
    NMTTDISPINFOW info{};
    info.hdr.code = TTN_GETDISPINFOW;
    info.hdr.idFrom = 1001;
    LRESULT result = 1;
    ASSERT_TRUE(on_toolbar_notify(info.hdr, result));
    EXPECT_EQ(std::wstring(info.lpszText), L"a \rb \rc\\rd");
}

// Texts under the buttons are on unless the value is OFF.
TEST_F(Toolbars, ButtonTextsAreAFlag) {
    const auto shown_text_length = [] {
        return SendMessageW(toolbar_window_of_command(1001), TB_GETBUTTONTEXTW, 1001, 0);
    };
    const ScopeExit restore([this] { run(L"[set toolbartext off]"); });
    ASSERT_EQ(run(L"[set toolbartext off]"), L"");
    EXPECT_LE(shown_text_length(), 0);
    ASSERT_EQ(run(L"[set toolbartext 1]"), L"");
    EXPECT_GT(shown_text_length(), 0);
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

TEST_F(Toolbars, GridDrawingTurnsEveryUpdatedButtonOff) {
    ASSERT_EQ(run(L"[showtoolbar TBTable ON]"), L"");
    const ScopeExit hide([this] { run(L"[showtoolbar TBTable OFF]"); });
    for (const int id : {1001, 1062, 1078}) {
        const ScopedValue drawing(gInDrawGrid, true);
        EXPECT_FALSE(state_of(id) & TBSTATE_ENABLED) << id;
    }
    EXPECT_TRUE(state_of(1062) & TBSTATE_ENABLED);
    const ScopedValue drawing(gInDrawGrid, true);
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

// The shown buttons of the bar that holds the first id, separators as "|".
std::wstring shown_buttons(int firstId) {
    refresh_screen();
    const HWND bar = toolbar_window_of_command(firstId);
    std::wstring shown;
    const auto count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        TBBUTTON button{};
        SendMessageW(bar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
        if (!(button.fsState & TBSTATE_HIDDEN))
            shown += (shown.empty() ? L"" : L" ") +
                     (button.fsStyle & BTNS_SEP ? std::wstring(L"|") : std::to_wstring(button.idCommand));
    }
    return shown;
}

TEST_F(Toolbars, ButtonsWithoutAMacroStayOffTheBar) {
    ASSERT_EQ(run(L"[showtoolbar TBTable ON][showtoolbar TBTool ON][showtoolbar TBAdvance ON]"), L"");
    const ScopeExit hide(
        [this] { run(L"[showtoolbar TBTable OFF][showtoolbar TBTool OFF][showtoolbar TBAdvance OFF]"); });
    EXPECT_EQ(shown_buttons(1034), L"1034 1036 1037 | 1038 1039 | 1120 1272 | 1123 1152 1155 1150 | 1101 1102 1274");
    EXPECT_EQ(
        shown_buttons(1060),
        L"1060 1061 1062 | 1063 1064 | 1065 1066 | 1067 1068 1069 | 1070 1071 1072 1073 1074 | 1075 1076 1077 1078");
    EXPECT_EQ(shown_buttons(1090), L"1090 1091 1093 | 1094 1047 | 1099 1100 | 1101 1102 1103");
    EXPECT_EQ(shown_buttons(1121),
              L"1120 1121 1122 1123 1124 1125 | 1126 1127 1128 | 1129 1130 | 1131 1132 1133 | 1134 1135");

    // A macro defined later, as in MY.PRO, brings its button back when the bars are made again.
    run(L"[def icon_savebmp=[%text=\"圖檔\"][null]][def icon_binary=[null]][set toolbar on]");
    const ScopeExit undefine([this] { run(L"[def icon_savebmp=][def icon_binary=][set toolbar on]"); });
    EXPECT_EQ(shown_buttons(1090), L"1090 1091 1092 1093 | 1094 1047 | 1097 1099 1100 | 1101 1102 1103");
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
