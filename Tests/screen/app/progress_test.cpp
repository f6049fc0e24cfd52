#include "screen/app/progress.h"

#include "screen/app/main_window.h"
#include "screen/app/progress_ids.h"
#include "support/editor_test.h"

namespace {

using Progress = EditorTest;

LRESULT percent_shown() {
    return SendDlgItemMessageW(gProgressDialog, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0);
}

TEST_F(Progress, IsSharedByNestedOperationsAndStopsOnlyAtItsButton) {
    {
        ProgressDialog outer(L"outer");
        {
            ProgressDialog inner(L"inner");
            EXPECT_TRUE(inner.set_progress(L"", 3, 7));
            EXPECT_EQ(percent_shown(), 42);
        }
        PostMessageW(gProgressDialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(outer.set_progress(L"", 5, 0));
        EXPECT_EQ(percent_shown(), 0);
        PostMessageW(gProgressDialog, WM_COMMAND, IDC_PROGRESS_CANCEL, 0);
        EXPECT_FALSE(outer.set_progress(L"", 1, 2));
    }
    EXPECT_EQ(gProgressDialog, nullptr);
    EXPECT_TRUE(ProgressDialog(L"next").set_progress(L"", 1, 2));
}

TEST_F(Progress, LeavesTheMessagesOfOtherWindowsQueued) {
    PostMessageW(gMainWindow, UM_RUN_KEY, L'x', 0);
    EXPECT_TRUE(ProgressDialog(L"").set_progress(L"", 1, 2));
    EXPECT_EQ(text(), L"");
    pump_messages();
    EXPECT_EQ(text(), L"x");
}

} // namespace
