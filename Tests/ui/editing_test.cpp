#include "ui/ui_test.h"

namespace {

using ShippedProgram = UiTest;

TEST_F(ShippedProgram, SortsAColumnByItsNumbersAndTakesItBackAndForth) {
    folder.write(L"prices.txt", "apple 12\r\npear  3\r\nfig   120\r\n");
    const RunningProgram editor = start(L"prices.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"prices.txt at "));
    for (const WORD key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT})
        press({key});
    press({VK_MENU, 'B'});
    for (const WORD key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT})
        press({key});
    press({VK_MENU, 'B'});
    press({VK_ESCAPE});
    type(L"sort /N /D /B\n");
    ASSERT_TRUE(editor.shows_title(L"prices.txt * at "));
    press({VK_ESCAPE});
    press({VK_CONTROL, 'Z'});
    ASSERT_TRUE(editor.shows_title(L"prices.txt at "));
    press({VK_CONTROL, 'Y'});
    ASSERT_TRUE(editor.shows_title(L"prices.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"prices.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"prices.txt"), "fig   120\r\napple 12\r\npear  3\r\n");
}

TEST_F(ShippedProgram, SavesFromTheMenuBar) {
    const RunningProgram editor = start(L"menu.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"menu.txt at "));
    type(L"x");
    ASSERT_TRUE(editor.shows_title(L"menu.txt * at "));
    press({VK_F12});
    press({'F'});
    press({'S'});
    ASSERT_TRUE(editor.shows_title(L"menu.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());
    EXPECT_EQ(folder.read(L"menu.txt"), "x\r\n");
}

TEST_F(ShippedProgram, SelectsWithShiftAndDeletesALineWithCtrlBackspace) {
    folder.write(L"words.txt", "ab cd\r\nef\r\ngone\r\n");
    const RunningProgram editor = start(L"words.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"words.txt at "));
    press({VK_SHIFT, VK_CONTROL, VK_RIGHT});
    press({VK_CONTROL, 'X'});
    press({VK_DOWN});
    press({VK_CONTROL, 'V'});
    press({VK_DOWN});
    press({VK_CONTROL, VK_BACK});
    ASSERT_TRUE(editor.shows_title(L"words.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"words.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());

    EXPECT_EQ(folder.read(L"words.txt"), "cd\r\nab ef\r\n");
}

// The arrows draw until Esc; after "0" they erase, and a corner left with one arm goes.
TEST_F(ShippedProgram, DrawsLinesWithAltGAndErasesWithZero) {
    const RunningProgram editor = start(L"grid.txt");
    ASSERT_TRUE(editor.takes_keys_under(L"grid.txt at "));
    press({VK_MENU, 'G'});
    for (const WORD key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN})
        press({key});
    type(L"08");
    press({VK_DOWN});
    press({VK_ESCAPE});
    ASSERT_TRUE(editor.shows_title(L"grid.txt * at "));
    press({VK_F2});
    ASSERT_TRUE(editor.shows_title(L"grid.txt at "));
    press({VK_MENU, VK_F4});
    ASSERT_TRUE(editor.ends());
    EXPECT_EQ(folder.read(L"grid.txt"), "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE3\x80\x80\r\n\r\n");
}

} // namespace
