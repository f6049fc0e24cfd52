#include "ui/ui_test.h"

#include "docstore/settings/ini_file.h"

namespace {

using testing::HasSubstr;

using ShippedProgram = UiTest;

TEST_F(ShippedProgram, TypesUndoesSavesAndCloses) {
    const RunningProgram editor = start(L"notes.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"notes.txt at "));
    type(L"中文 and English\n第二行xy");
    press({VK_BACK});
    press({VK_BACK});
    press({VK_CONTROL, 'Z'});
    ASSERT_TRUE(editor.shows_title(L"notes.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"notes.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"notes.txt"), "中文 and English\r\n第二行x\r\n");
    const IniFile settings(personal_path(L"QX.INI"));
    EXPECT_EQ(settings.get(L"SET", L"LastAutoSave"), L"7") << "the shipped settings were copied";
    EXPECT_EQ(settings.get(L"SET", L"WindowX"), L"-999") << "it was maximised";
    EXPECT_FALSE(settings.get(L"Windows", L"Count"));
}

// Where the caret's left edge stands in its window, once it differs from `other`.
std::optional<LONG> caret_left_other_than(const RunningProgram& editor, std::optional<LONG> other) {
    std::optional<LONG> left;
    const bool moved = eventually([&] {
        GUITHREADINFO input{.cbSize = sizeof input};
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(editor.window(), nullptr), &input) || !input.hwndCaret)
            return false;
        left = input.rcCaret.left;
        return left != other;
    });
    return moved ? left : std::nullopt;
}

TEST_F(ShippedProgram, TheCaretStandsWhereTheNextCharacterGoesInAnyFontSize) {
    const RunningProgram editor = start(L"caret.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"caret.txt at "));
    const std::optional<LONG> lineStart = caret_left_other_than(editor, std::nullopt);
    ASSERT_TRUE(lineStart);
    type(L"中");
    const std::optional<LONG> afterWide = caret_left_other_than(editor, lineStart);
    type(L"a");
    const std::optional<LONG> afterNarrow = caret_left_other_than(editor, afterWide);
    ASSERT_TRUE(afterWide && afterNarrow);
    const LONG column = *afterNarrow - *afterWide;
    EXPECT_GT(column, 0);
    EXPECT_EQ(*afterWide - *lineStart, 2 * column);

    press({VK_CONTROL, VK_OEM_PLUS});
    const std::optional<LONG> larger = caret_left_other_than(editor, afterNarrow);
    type(L"b");
    const std::optional<LONG> largerAfterNarrow = caret_left_other_than(editor, larger);
    ASSERT_TRUE(larger && largerAfterNarrow);
    const LONG largerColumn = *largerAfterNarrow - *larger;
    EXPECT_GT(largerColumn, column);
    EXPECT_EQ(*larger - *lineStart, 3 * largerColumn);
}

TEST_F(ShippedProgram, SavesWhatBig5LacksAsUtf8AndKeepsTheBig5Copy) {
    folder.write(L"letter.txt", "\xa4\xa4\xa4\xe5\r\n"); // 中文, as iconv writes it in Big5
    const RunningProgram editor = start(L"letter.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"letter.txt at "));
    type(L"한");
    ASSERT_TRUE(editor.shows_title(L"letter.txt * at "));
    press({VK_F3});
    EXPECT_THAT(editor.answer_box(IDOK), HasSubstr(L"#1 => (한)中文"));
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"letter.txt"), "\xed\x95\x9c\xe4\xb8\xad\xe6\x96\x87\r\n");
    EXPECT_EQ(folder.read(L"letter.ansi.txt"), "?\xa4\xa4\xa4\xe5\r\n");
}

TEST_F(ShippedProgram, GoesToALineFromTheCommandLineAndRecallsIt) {
    std::string text;
    for (int line = 1; line <= 150; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    folder.write(L"long.txt", text);
    const RunningProgram editor = start(L"long.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"long.txt at "));
    press({VK_ESCAPE});
    type(L"120\nA");
    press({VK_CONTROL, VK_HOME});
    type(L"B");
    press({VK_ESCAPE});
    press({VK_UP});
    type(L"\nC");
    ASSERT_TRUE(editor.shows_title(L"long.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"long.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    const std::string saved = folder.read(L"long.txt");
    // Ctrl+Home goes to the very start; a line is reached in the cursor's column.
    EXPECT_THAT(saved, testing::StartsWith("Bline 1\r\nline 2\r\n"));
    EXPECT_THAT(saved, HasSubstr("\r\nline 119\r\nACline 120\r\nline 121\r\n"));
    EXPECT_EQ(saved.size(), text.size() + 3);
}

TEST_F(ShippedProgram, KeepsWorkingAtItsSmallestAndLargestSize) {
    const RunningProgram editor = start(L"size.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"size.txt at "));
    const HWND window = editor.window();
    ShowWindow(window, SW_RESTORE);
    const auto resize = [window](int width, int height) {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    };
    resize(1, 1);
    type(L"a\n");
    resize(30000, 30000);
    type(L"b");
    resize(640, 480);
    type(L"c");
    ASSERT_TRUE(editor.shows_title(L"size.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"size.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());
    EXPECT_EQ(folder.read(L"size.txt"), "a\r\nbc\r\n");
}

TEST_F(ShippedProgram, OpensASecondStartsFileInTheFirstWindow) {
    const RunningProgram first = start(L"");
    ASSERT_TRUE(first.takes_keys_under(L"NONAME"));

    const ScratchDirectory elsewhere;
    EXPECT_TRUE(RunningProgram(L"/B \"b [1] %File\"", elsewhere.path()).ends());
    EXPECT_TRUE(first.shows_title(L"b [1] %File at " + elsewhere.path()));
}

TEST_F(ShippedProgram, LeavesABatchRunThatFailedToItself) {
    // Its save fails, so the command never reaches the end that would close it.
    const RunningProgram batch = start(L"/B /D=[save missing\\x.txt][file] a.txt");
    ASSERT_TRUE(eventually([] { return IniFile(personal_path(L"QX.INI")).get(L"Windows", L"Count").has_value(); }));

    const RunningProgram editor = start(L"b.txt");
    EXPECT_TRUE(editor.takes_keys_under(L"b.txt at "));
}

TEST_F(ShippedProgram, AsksBeforeItDropsUnsavedText) {
    const RunningProgram editor = start(L"draft.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"draft.txt"));
    type(L"x");
    ASSERT_TRUE(editor.shows_title(L"draft.txt *"));
    PostMessageW(editor.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(editor.dialog_caption(), L"結束程式");
    press({VK_RETURN});
    EXPECT_TRUE(editor.ends());
    EXPECT_EQ(folder.read(L"draft.txt"), "x\r\n");
}

TEST_F(ShippedProgram, EditsAFileInABatchRunAndLeavesTheSettingsAlone) {
    folder.write(L"list.txt", "one\r\ntwo\r\n");
    std::filesystem::create_directories(personal_path(L""));
    std::ofstream(std::filesystem::path(personal_path(L"QX.INI"))) << "[SET]\nFontSizeW=30\nWindowX=40\n";

    EXPECT_TRUE(start(L"/B /D=[delete line][file] list.txt").ends());
    EXPECT_EQ(folder.read(L"list.txt"), "two\r\n");
    const IniFile settings(personal_path(L"QX.INI"));
    EXPECT_EQ(settings.get(L"SET", L"FontSizeW"), L"30");
    EXPECT_EQ(settings.get(L"SET", L"WindowX"), L"40");
}

// The file and edit bars are made with the window, so their settings are written also when the profile never turns
// the toolbar on.
TEST_F(ShippedProgram, NotesTheFirstBarsAsShownWhateverTheProfile) {
    std::filesystem::create_directories(personal_path(L""));
    std::ofstream(std::filesystem::path(personal_path(L"bare.pro"))) << "def autoexec=[null]\n";
    const RunningProgram editor = start(L"/P=bare.pro a.txt");
    ASSERT_TRUE(editor.shows_title(L"a.txt"));
    EXPECT_TRUE(eventually([] {
        const IniFile settings(personal_path(L"QX.INI"));
        return settings.get(L"TOOLBAR", L"TBFile") == L"1" && settings.get(L"TOOLBAR", L"TBEdit") == L"1";
    }));
}

TEST_F(ShippedProgram, SaysWhyItCannotStart) {
    const RunningProgram unknownSwitch = start(L"/X");
    EXPECT_EQ(unknownSwitch.answer_box(IDOK), L"Argument Error");
    EXPECT_TRUE(unknownSwitch.ends());

    const RunningProgram noProfile = start(L"/P=missing.pro");
    EXPECT_THAT(noProfile.answer_box(IDOK), HasSubstr(L"巨集檔"));
    EXPECT_TRUE(noProfile.ends());
}

} // namespace
