// QX.PRO and QX.TXT as they ship.
#include "StdLib/text.h"
#include "docstore/encoding/text_file.h"
#include "docstore/files/close.h"
#include "docstore/files/open.h"
#include "docstore/settings/folders.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/profile.h"
#include "macro/interpreter/syntax.h"
#include "macro/keys/keys_test.h"

namespace {

class ShippedProfile : public KeysTest {
protected:
    ShippedProfile() { EXPECT_TRUE(load_profile(L"QX.PRO")) << printable(gErrorKey); }

    static void open_modified(std::wstring_view name) {
        write_file(name, "old");
        open_document(name);
        type(L"+");
    }

    static void expect_boxes(std::initializer_list<int> answers) { std::ranges::for_each(answers, expect_box); }

    static bool is_saved(std::wstring_view name) { return read_file(name).starts_with("+old"); }
};

bool names_something(std::wstring_view command) {
    const std::uint32_t hash = command_hash(command);
    const bool isAssignmentOrSearch = contains(L"%/", unit_at(command, 0)) || unit_at(command, 1) == L'/';
    return isAssignmentOrSearch || find_builtin_command(hash, command) || gDefMacros.find_def_macro(hash, command);
}

void expect_known_commands(std::wstring_view name, std::wstring_view body) {
    for (std::size_t at = body.find(L'['); at != body.npos; at = body.find(L'[', at + 1)) {
        const std::wstring_view rest = body.substr(at + 1);
        const std::wstring_view command = rest.substr(0, find_matching_bracket(rest).value_or(0));
        EXPECT_TRUE(names_something(command)) << printable(name) << " runs " << printable(command);
        at += command.size();
    }
}

TEST_F(ShippedProfile, BindsEveryKeyAndRunsOnlyCommandsThatExist) {
    for (const KeyDefEntry& key : gKeyTable) {
        EXPECT_FALSE(key.text.empty()) << printable(key.name);
        if (!key.text.empty() && !key.text.source()->fileName.empty())
            expect_known_commands(key.name, key.text.view());
    }
    for (const DefMacro& macro : gDefMacros.all())
        expect_known_commands(macro.name, macro.body.view());
}

// In draw mode, I and Ctrl+I run the profile's AddColumn and AddRow, which split the cell at the cursor.
TEST_F(ShippedProfile, DrawModeSplitsTheCellAtTheCursor) {
    constexpr KeyCode kKeyCtrlI = 0x1709;
    set_text(L"┌──────┐\n│甲乙        │\n│            │\n└──────┘");
    // There is no drawing in form mode, which the cell's text would start.
    run(L"[down][right][free form]");
    for (const KeyCode key : {KeyCode{L'i'}, kKeyCtrlI, kKeyEsc})
        queue_key(key);
    EXPECT_EQ(run(L"[draw]"), L"");
    EXPECT_EQ(printable(text()), printable(L"┌───┬──┐\n│甲乙  │    │\n├───┤    │\n│      │    │\n└───┴──┘"));
}

TEST_F(ShippedProfile, CopiesBetweenTheTextAndTheCommandLineAndTypesAKeyAsItIs) {
    set_text(L"甲");
    press({L"s-f5", L"s-f6", L"c-q", L"backslash"});
    EXPECT_EQ(text(), L"\\甲\n甲");
    EXPECT_EQ(gCurrentDocument->commandLine, L"甲");
}

TEST_F(ShippedProfile, TypingReplacesTheSelectionButAShortCommandLeavesIt) {
    set_text(L"abc");
    run(L"[mark to right][mark to right]");
    press({L"c-tab"});
    EXPECT_EQ(text(), L"abc");
    press({L"x"});
    EXPECT_EQ(text(), L"xc");
}

TEST_F(ShippedProfile, ClosingADocumentAsksBeforeItDropsAnything) {
    open_modified(L"a], %Line.txt");
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(FindWindowExW(dialog, nullptr, L"static", nullptr)),
                  L"「a], %Line.txt」已經修改過，要儲存嗎？");
        send_key(VK_ESCAPE);
    });
    press({L"c-w"});
    EXPECT_EQ(text(), L"+old");

    expect_dialog([](HWND) { send_key(VK_RETURN); });
    {
        const ScopedValue fullDisk(gFailingReplacementStage, ReplacementStage::Write);
        press({L"c-w"});
    }
    EXPECT_EQ(text(), L"+old");

    expect_dialog([](HWND) { send_key(VK_RETURN); });
    press({L"c-w"});
    EXPECT_TRUE(is_saved(L"a], %Line.txt"));

    open_modified(L"b.txt");
    expect_dialog([](HWND) { send_key(L'N'); });
    press({L"c-w"});
    EXPECT_FALSE(is_saved(L"b.txt"));
    EXPECT_EQ(gDocumentCount, 1);
}

TEST_F(ShippedProfile, EndingAsksOnceAboutAllModifiedDocuments) {
    open_modified(L"a.txt");
    open_modified(L"b.txt");
    expect_dialog([](HWND dialog) { click(dialog, 2); });
    EXPECT_FALSE(confirm_close_all());
    EXPECT_EQ(value(L"%File"), L"b.txt");

    expect_dialog([](HWND dialog) { click(dialog, 3); });
    EXPECT_TRUE(confirm_close_all());
    EXPECT_FALSE(is_saved(L"a.txt") || is_saved(L"b.txt"));

    expect_dialog([](HWND) { send_key(VK_RETURN); });
    EXPECT_TRUE(confirm_close_all());
    EXPECT_TRUE(is_saved(L"a.txt") && is_saved(L"b.txt"));
}

TEST_F(ShippedProfile, AsksForALineOfText) {
    expect_dialog([](HWND dialog) {
        EXPECT_EQ(window_text(FindWindowExW(dialog, nullptr, L"static", nullptr)), L"名稱,'a'");
        EXPECT_EQ(window_text(GetFocus()), L"預設");
        send_text(L"新的 'x', y");
        send_key(VK_RETURN);
    });
    run(L"[QxCommonInputString 名稱,'a' 預設 160 60]");
    EXPECT_EQ(value(L"%@CommonString"), L"新的 'x', y");

    expect_dialog([](HWND) { send_key(VK_ESCAPE); });
    run(L"[QxCommonInputString 名稱 預設 0 0]");
    EXPECT_EQ(value(L"%@CommonString"), L"NULL");
}

TEST_F(ShippedProfile, OpensNewAndNamedDocumentsFromTheKeyboard) {
    write_file(L"NONAME2.txt", "taken");
    press({L"c-n", L"c-n"});
    EXPECT_EQ(value(L"%File"), L"NONAME3.txt");

    write_file(L"my notes.txt", "1\n2\n3\n");
    press({L"c-o"});
    type(L"my notes.txt");
    press({L"enter", L"esc", L"x", L"c-g", L"3", L"p-enter", L"p-plus", L"c-s", L"esc", L"up"});
    EXPECT_EQ(read_file(L"my notes.txt"), "1\n2\n+3\n");
    EXPECT_EQ(value(L"%CmdLine"), L"line 3");

    press({L"f1"});
    EXPECT_EQ(value(L"%FullName"), program_path(L"QX.TXT"));
}

TEST_F(ShippedProfile, MovesBetweenTheOpenDocumentsFromTheKeyboard) {
    for (const std::wstring_view name : {L"a.txt", L"b.txt", L"c.txt"})
        open_document(path(name));
    press({L"s-f10"});
    EXPECT_EQ(value(L"%File"), L"b.txt");
    press({L"f10", L"f10"});
    EXPECT_EQ(value(L"%File"), L"NONAME");
    press({L"a-f10"});
    EXPECT_EQ(value(L"%File"), L"c.txt");
    press({L"a-f10"});
    EXPECT_EQ(value(L"%File"), L"NONAME");
}

TEST_F(ShippedProfile, TheHelpTextHoldsEachHeadingThatIsSearchedForOnce) {
    const std::wstring help = read_text_file(program_path(L"QX.TXT")).value();
    for (const MessageKey key : {L"Errmsg/ContextHelpCmd", L"Errmsg/ContextHelpVar"}) {
        const std::wstring heading = get_message_text(key);
        EXPECT_TRUE(contains(help, heading) && help.find(heading) == help.rfind(heading)) << printable(key);
    }
}

} // namespace
