#include "macro/ui/command_line.h"

#include "docstore/settings/notices.h"
#include "macro/keys/keys_test.h"

namespace {

class CommandLine : public KeysTest {
protected:
    CommandLine() { gCommandHistory = {}; }

    static void enter(std::wstring_view command) {
        clear_command_line();
        type(command);
        press({L"enter"});
    }

    static std::wstring shown() { return gCurrentDocument->commandLine; }
};

TEST_F(CommandLine, ANumberGoesToThatLineAndCanBeRecalled) {
    set_text(std::wstring(200, L'\n'));
    press({L"esc", L"1", L"2", L"0", L"enter"});
    EXPECT_EQ(value(L"%Line") + L" " + value(L"%InCommand") + shown(), L"120 0");
    run(L"[previous command]'!'");
    EXPECT_EQ(shown(), L"120!");
}

TEST_F(CommandLine, ChoosesTheFormByTheText) {
    run(L"[def _probe=[say hooked %*]][def probe=[say plain %*]]");
    const std::tuple<std::wstring, std::wstring, std::wstring> cases[] = {
        {L"  probe 1  ", L"hooked 1;", L""}, {L"[probe 2][probe 3]", L"plain 2;plain 3;", L""},
        {L"'typed'", L"", L"typed"},         {L"%Lines", L"", L"1"},
        {L"%@said='set'", L"set", L""},      {L"? %Lines", L"", L"? %Lines"},
    };
    for (const auto& [command, said, left] : cases) {
        run(L"[%@said='']");
        enter(command);
        EXPECT_EQ(value(L"%@said"), said) << printable(command);
        EXPECT_EQ(shown(), left) << printable(command);
    }
    EXPECT_EQ(status_text(), L"1");
    EXPECT_EQ(text(), L"");
}

TEST_F(CommandLine, TellsSumsFromLineNumbers) {
    set_text(L"\n\n\n");
    for (const std::wstring sum : {L"-3", L"1.5", L"(2*2)"}) {
        gCurrentDocument->commandLine = sum;
        run(L"[xdef cal=[%sum='%*']][execute]");
        EXPECT_EQ(value(L"%sum"), sum);
    }
    enter(L"(3)");
    EXPECT_EQ(value(L"%Line"), L"3");
}

TEST_F(CommandLine, ChangesDrive) {
    enter(L"z:");
    EXPECT_EQ(value(L"%Drive"), L"Z:");
    enter(L"k:");
    EXPECT_EQ(status_text(), get_message_text(L"File/DriverDirNotFound"));
    EXPECT_EQ(shown(), L"");
}

TEST_F(CommandLine, AFailedCommandComesBack) {
    enter(L"null");
    enter(L"rename nothing.txt other.txt");
    EXPECT_EQ(status_text(), get_message_text(L"File/RenameNoEntry"));
    EXPECT_EQ(shown(), L"rename nothing.txt other.txt");
    run(L"[undo]");
    EXPECT_NE(shown(), L"rename nothing.txt other.txt") << "the failed run left no step that changes nothing";
    run(L"[redo]");
    EXPECT_EQ(shown(), L"rename nothing.txt other.txt");
    run(L"[previous command]");
    EXPECT_EQ(shown(), L"null");
}

TEST_F(CommandLine, KeepsTheLastTwentyCommandsThatWereEntered) {
    for (int n = 0; n <= 20; ++n) {
        enter(L"null " + std::to_wstring(n));
        enter(L"null " + std::to_wstring(n));
    }
    enter(L"  ");
    execute_menu_macro(MacroText(L"'null by macro'[execute]"));
    run(L"[next command][previous command]");
    EXPECT_EQ(shown(), L"null 20");
    run(L"[repeat 30][previous command][end]");
    EXPECT_EQ(shown(), L"null 1");
    run(L"[repeat 19][next command][end]");
    EXPECT_EQ(shown(), L"null 20");
    run(L"[next command]");
    EXPECT_EQ(shown(), L"");
}

TEST_F(CommandLine, TheHistoryMenuRunsMacroTextAndRecallsAnythingElse) {
    static std::wstring wanted;
    const ScopedValue menu(gTrackHistoryMenuCall, [](HMENU shownMenu, UINT, int, int, HWND, TPMPARAMS*) -> BOOL {
        std::array<wchar_t, 80> label{};
        for (int item = 0; GetMenuStringW(shownMenu, item, label.data(), label.size(), MF_BYPOSITION); ++item) {
            if (label.data() == wanted)
                return GetMenuItemID(shownMenu, item);
        }
        return 0;
    });
    add_command_history(L"e R&D\\new %Line");
    add_command_history(L"[say ran]");
    for (const wchar_t* label : {L"&B) [say ran]", L"&A) e R&&D\\new %Line", L"none"}) {
        wanted = label;
        run(L"[def cc=[say cc]][command history]");
    }
    EXPECT_EQ(value(L"%@said"), L"ran;cc;");
    EXPECT_EQ(shown(), L"e R&D\\new %Line");
}

TEST_F(CommandLine, CopiesToAndFromTheText) {
    check_edits({
        {L"甲 \n乙", L"[copy to command][copy from command]'>'", L">甲 \n甲\n乙"},
        {L"甲", L"[set filereadonly on][command toggle]'x'[copy from command]", L"甲", L"Process/ReadOnly"},
    });
}

TEST_F(CommandLine, EnteringShowsTheHiddenRowsAndHidingThemLeavesIt) {
    run(L"[command toggle][set cmdmsgline off]'%IsCmdMsgVisible'[command toggle]'%IsCmdMsgVisible'");
    EXPECT_EQ(text() + shown(), L"01");
}

} // namespace
