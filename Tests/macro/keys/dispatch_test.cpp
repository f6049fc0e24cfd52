#include "docstore/settings/notices.h"
#include "macro/keys/keyboard.h"
#include "macro/keys/keys_test.h"
#include "macro/keys/repeat_key.h"
#include "macro/options/option_table.h"
#include "macro/ui/command_line.h"
#include "macro/ui/message_windows.h"

namespace {

using testing::HasSubstr;

const KeptGlobals kKept(gCurrentKey, gPreviousKey, gPlaybackActive, gRepeatCount, gRepeatArmed, gSoundOn, gSettingTable,
                        gCommandHistory);
// A stuffed key that nothing read would end the next test's key loop at once; stuffing no key clears them.
void discard_stuffed_keys() {
    replace_stuffed_keys(kNoKey);
}

constexpr TestReset kResets[] = {
    {discard_queued_keys}, {discard_stuffed_keys}, {reset_keyboard_state}, {close_message}};
const Registration kResetsRegistered(kResets);

using Dispatch = KeysTest;

TEST_F(Dispatch, TypesEveryCharacterAndUndoesKeyByKey) {
    type(L"a'\"\\%[é");
    EXPECT_EQ(text(), L"a'\"\\%[é");
    EXPECT_EQ(value(L"%LastChar"), L"é");
    execute_menu_macro(MacroText(L"'xy'"));
    run(L"[def f5=[undo]]");
    press({L"f5", L"f5"});
    EXPECT_EQ(text(), L"a'\"\\%[");
}

TEST_F(Dispatch, RunsHooksOnlyForTheirKeys) {
    run(L"[def OnType=[say type %LastKey]][def ResetIfQuickHighLight=[say %PrevKey]][def mouse-wd=[null]]"
        L"[def backslash='\\\\'][def f5=]");
    press({L"mouse-wd", L"a", L"backslash"});
    execute_ime_char(L'中');
    // An unbound key, named or not, is only reported.
    expect_box();
    press({L"f5"});
    press_code(0x4603);
    EXPECT_EQ(value(L"%@said"), L"type a;mouse-wd;type backslash;a;null;");
}

TEST_F(Dispatch, LeavesNoErrorOrTemporaryVariableForTheNextKey) {
    run(L"[def f5=[%n=1][open_message wait][up]'never'][def ResetIfQuickHighLight=[up]]");
    press({L"f5"});
    EXPECT_EQ(status_text(), get_message_text(L"Cursor/BeginOfFile"));
    EXPECT_EQ(value(L"%n"), L"(undefined)");
    EXPECT_EQ(gMessagePopup, nullptr);
    run(L"[def f6='a''b']");
    press({L"f6"});
    EXPECT_EQ(text(), L"ab");
}

TEST_F(Dispatch, AFailedKeyDropsTheKeysTypedAheadOfIt) {
    run(L"[def f5=[up]'never']");
    queue_key(find_key_by_name(L"f5")->code);
    queue_key(L'x');
    run_queued_keys();
    EXPECT_EQ(text(), L"");
    type(L"y");
    EXPECT_EQ(text(), L"y");
}

TEST_F(Dispatch, NamesAnUnboundKeyButPassesOverAnUnknownOne) {
    run(L"[def f5=][def mouse-r=]");
    expect_box();
    expect_box();
    press({L"f5", L"apps"});
    press_code(0x4603);
    press_code(kKeyUserBreak);
    EXPECT_THAT(printable(boxes().at(0)), HasSubstr(" f5 "));
    EXPECT_THAT(printable(boxes().at(1)), HasSubstr(" apps "));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(text(), L"");
}

TEST_F(Dispatch, OverridesOfKeysServeOneKeyAndSilenceTheOthers) {
    run(L"[def f5=[xdef a='1'][xdef b='2'[xdef a='3']]]");
    press({L"f5", L"c", L"f2", L"b", L"a", L"a"});
    EXPECT_EQ(text(), L"23a");
    EXPECT_EQ(beeps, 2);

    // The override of a command locks no key, and ends with the next one.
    run(L"[xdef tab='!']");
    press({L"tab"});
    run(L"[tab]");
    EXPECT_EQ(text(), L"23a!");
}

TEST_F(Dispatch, EscapeTypesTheNextKeyInPlaceOfItsBinding) {
    run(L"[def f5=[escape]][def a='bound']");
    press({L"f5"});
    EXPECT_EQ(status_text(), get_message_text(L"Edit/EscapeChar"));
    press({L"a"});
    EXPECT_EQ(status_text(), L"");
    press({L"f5", L"f2", L"a"});
    EXPECT_EQ(text(), L"abound");
    EXPECT_EQ(beeps, 1);
}

TEST_F(Dispatch, NothingIsTypedIntoAReadOnlyTextAndItsChangesStayUnsaved) {
    run(L"'x'[set readonly on][def f5=[escape]]");
    type(L"aé");
    press({L"f5", L"a"});
    execute_ime_char(L'中');
    EXPECT_EQ(status_text(), get_message_text(L"Process/ReadOnly"));
    EXPECT_EQ(text(), L"x");
    EXPECT_TRUE(gCurrentDocument->modified);

    press({L"esc"});
    execute_ime_char(L'中');
    EXPECT_EQ(gCurrentDocument->commandLine, L"中");
}

TEST_F(Dispatch, RepeatsTheNextKeyByCountOrUntilItFails) {
    set_text(L"\n\n\n\n\n");
    run(L"[def f5=[repeat key 3]][def f6=[repeat key *]][def f7='x'[down]]");
    press({L"f5", L"a", L"b", L"f6", L"f7", L"c"});
    EXPECT_THAT(printable(text()), testing::MatchesRegex("aaabx\n *x\n *x\n *x\n *x\n *xc"));
    EXPECT_EQ(run(L"[repeat key -2]"), L"Process/RepeatTimeError");
    EXPECT_EQ(run(L"[repeat key x]"), L"Process/RepeatTimeError");
    EXPECT_EQ(run(L"[repeat key]"), L"Process/SyntaxError");

    // No count repeats nothing: the next key runs once, and a deleting one leaves the rest of the text.
    set_text(L"abcd");
    run(L"[def f8=[repeat key 0]][def f9=[delete char]]");
    press({L"f8", L"f9"});
    EXPECT_EQ(text(), L"bcd");

    // A key that runs no binding uses the count up: the one after it runs once.
    set_text(L"");
    press({L"f5"});
    execute_ime_char(L'中');
    type(L"b");
    press({L"f5"});
    press_code(0x4603);
    type(L"c");
    EXPECT_EQ(text(), L"中bc");
}

TEST_F(Dispatch, ARepetitionEndsOnlyAtAMissOfTheRepeatedKey) {
    set_text(L"a.a.a.a");
    run(L"[def f5=[repeat key 9]][def f6=[/a/][delete char]][def f7=[/zzz/]]");
    press({L"f7", L"f5", L"f6"});
    EXPECT_EQ(text(), L"...");
}

TEST_F(Dispatch, AKeyThatReloadsItsOwnBindingStopsThere) {
    const std::string binding = "def f5=[m \"" + printable(path(L"k.pro")) + "\"]";
    write_file(L"k.pro", binding + "'old'\n");
    run(L"[m \"" + path(L"k.pro") + L"\"]");
    write_file(L"k.pro", binding + "'newer'\n");
    press({L"f5", L"f5"});
    EXPECT_EQ(text(), L"newer");
}

TEST_F(Dispatch, OpensTheProfileAtAnErrorOnceTheKeyIsOver) {
    write_file(L"k.pro", "\ndef f5=[nonsense]\n");
    run(L"[m \"" + path(L"k.pro") + L"\"]");
    expect_box(IDNO);
    press({L"f5"});
    EXPECT_EQ(value(L"%File") + value(L"%Line"), L"k.pro2");
}

} // namespace
