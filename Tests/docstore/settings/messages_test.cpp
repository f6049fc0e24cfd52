#include "docstore/encoding/big5_table.h"
#include "docstore/settings/message_row.h"
#include "docstore/settings/notices.h"
#include "support/editor_test.h"

namespace {

class Messages : public EditorTest {
protected:
    Messages() {
        write_file(L"texts.ini", "\xEF\xBB\xBF[Process]\nSyntaxError=語法\n[File]\nLoadOK=\" 已載入 %d\"\n"
                                 "[CodePage]\nToBig5Orphan=缺字\n");
        gMessageFile = path(L"texts.ini");
    }
};

// Runs the message loop until the condition holds, or gives up after a while.
bool comes_true(auto condition) {
    for (const ULONGLONG end = GetTickCount64() + 20'000; GetTickCount64() < end; Sleep(1))
        if (poll_user_break(), condition())
            return true;
    return false;
}

TEST_F(Messages, AKeyIsLookedUpInAnyCase) {
    EXPECT_EQ(format_message(L"file/loadok", 3), L" 已載入 3");
    EXPECT_EQ(get_message_text(L"File/Missing"), L"NULL");
    EXPECT_EQ(get_message_text(L"LoadOK"), L"NULL");
    fail_syntax(L"[copy]");
    EXPECT_EQ(get_message_text(gErrorKey), L"語法 -- [copy]");
    EXPECT_EQ(get_message_text(L"process/syntaxerror"), L"語法");
    gMessageFile.clear();
    EXPECT_EQ(get_message_text(L"File/LoadOK"), L" ");
}

TEST_F(Messages, AnErrorComesBeforeAMessageAndThatBeforeInformation) {
    run(L"[message 你 好]");
    gInfoKey = L"File/LoadOK";
    show_pending_message();
    EXPECT_EQ(status_text(), L"你 好");
    show_pending_message();
    EXPECT_EQ(status_text(), L" 已載入 %d");
    EXPECT_EQ(gInfoKey, L"");

    run(L"[message 你好]");
    fail_syntax(L"x");
    show_pending_message();
    EXPECT_EQ(status_text(), L"語法 -- x");
    EXPECT_FALSE(error_pending());
}

TEST_F(Messages, LostBig5CharactersAreReportedOnce) {
    gUnmappedMet = true;
    expect_box();
    show_pending_message();
    show_pending_message();
    EXPECT_THAT(boxes(), testing::ElementsAre(L"缺字"));
}

TEST_F(Messages, ANoticeEndsByItselfAndLeavesTheHint) {
    run(L"[hint 按 F1][notice 0,甲]");
    EXPECT_EQ(notice_text(), L"0,甲");
    run(L"[notice 5,乙]");
    EXPECT_EQ(notice_text(), L"乙");
    show_notice(L"丙", 10);
    EXPECT_TRUE(comes_true([] { return notice_text().empty(); }));
    EXPECT_EQ(hint_text(), L"按 F1");
    run(L"[hint]");
    EXPECT_EQ(hint_text(), L"");
}

void CALLBACK press_break(HWND, UINT, UINT_PTR, DWORD) {
    if (gPollingForBreak)
        gErrorKey = L"Process/UserBreak";
}

TEST_F(Messages, PollingLetsABreakThroughAndKnowsItFromOtherErrors) {
    fail_syntax(L"x");
    EXPECT_FALSE(poll_user_break());
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, press_break);
    EXPECT_TRUE(comes_true(poll_user_break));
    KillTimer(nullptr, timer);
}

TEST_F(Messages, ASystemErrorShowsItsReasonAndNumber) {
    expect_box();
    SetLastError(ERROR_ACCESS_DENIED);
    show_system_error();
    EXPECT_THAT(printable(boxes().at(0)), testing::EndsWith("\nerror code=5"));
}

} // namespace
