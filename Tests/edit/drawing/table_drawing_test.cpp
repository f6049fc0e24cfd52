#include "edit/drawing/box_chars.h"

#include "StdLib/scope.h"
#include "edit/forms/form.h"
#include "edit/typing/typing.h"
#include "edit/undo/undo.h"
#include "support/editor_test.h"

namespace {

using TableDrawing = EditorTest;

const std::wstring kThreeByTwo = L"┌──┬──┬──┐\n"
                                 L"│    │    │    │\n"
                                 L"├──┼──┼──┤\n"
                                 L"│    │    │    │\n"
                                 L"└──┴──┴──┘";

const std::wstring kTwoByOne = L"┌─┬─┐\n"
                               L"│  │  │\n"
                               L"└─┴─┘";

TEST_F(TableDrawing, BoxDrawsCellsOfTheGivenSizesOrAtTheListedLines) {
    const ScopedValue set(gBorderType, 0);
    check_edits({
        {L"文字", L"[box 3 2 4 1]", kThreeByTwo + L"\n文字"},
        {L"", L"[box C 1 11 21 R 1 4]", L"┌────┬────┐\n│        │        │\n│        │        │\n└────┴────┘\n"},
        {L"", L"[box C+ 0 4 R+ 0 2]", L"┌─┐\n│  │\n└─┘\n"},
        // An odd width would put the lines between glyphs; they keep the parity of the first.
        {L"", L"[box 2 1 3 1]", L"┌──┬─┐\n│    │  │\n└──┴─┘\n"},
        {L"ab\ncd", L"[box 2 1 2 1 R]", L"┌─┬─┐\n│  │  │\n└─┴─┘"},
        {L"", L"[box]", L"", L"Process/SyntaxError"},
        {L"", L"[box C 1 10]", L"", L"Process/SyntaxError"},
        {L"", L"[box C 5 3 R 1 2]", L"", L"Process/SyntaxError"},
        {L"", L"[box 3 0 4 1]", L"", L"Process/SyntaxError"},
        {L"", L"[box C 1 x R 1 2]", L"", L"Process/SyntaxError"},
    });
}

TEST_F(TableDrawing, BoxFromTheCommandLineDrawsAtTheCursorAndGoesBackThere) {
    set_text(L"a\n");
    EXPECT_EQ(run(L"[down][cursor command][box 2 1 2 1]"), L"");
    EXPECT_EQ(text(), L"a\n" + kTwoByOne + L"\n");
    EXPECT_TRUE(gCurrentDocument->inCommandLine);
    EXPECT_EQ(gCurrentDocument->currentLineNo, 1);
    EXPECT_EQ(gTypingMode, TypingMode::Replace);
}

// Also the lines added past the end to reach the table, and those that an overlay past the end adds.
TEST_F(TableDrawing, OneUndoTakesBackAllThatBoxDid) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"文字", L"[box 3 2 4 1]"},
        {L"x", L"[box C 1 5 R 3 5]"},
        {L"ab\ncd", L"[box 1 1 2 1 R]"},
        {L"ab\ncd\nef\ngh", L"[down][box 2 1 2 1 R]"},
    };
    for (const auto& [before, macro] : cases) {
        set_text(before);
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_NE(text(), before) << printable(macro);
        run(L"[undo]");
        EXPECT_EQ(text(), before) << printable(macro);
    }
}

TEST_F(TableDrawing, EnlargingWidensOneColumnOrHeightensOneRow) {
    check_edits({
        {kTwoByOne, L"[down][column 3][enlarge hgrid]", L"┌──┬─┐\n│    │  │\n└──┴─┘"},
        {kTwoByOne, L"[down][column 7][enlarge hgrid]", L"┌─┬──┐\n│  │    │\n└─┴──┘"},
        {kTwoByOne, L"[down][column 3][enlarge vgrid]", L"┌─┬─┐\n│  │  │\n│  │  │\n└─┴─┘"},
        // From the command line, in form mode.
        {kTwoByOne, L"[down][column 3][form][cursor command][enlarge vgrid]", L"┌─┬─┐\n│  │  │\n│  │  │\n└─┴─┘"},
        {kThreeByTwo, L"[column 3][enlarge vgrid]",
         L"┌──┬──┬──┐\n│    │    │    │\n│    │    │    │\n├──┼──┼──┤\n│    │    │    │\n└──┴──┴──┘"},
        {L"甲\n" + kTwoByOne, L"[enlarge hgrid][enlarge vgrid]", L"甲\n" + kTwoByOne},
        {L"┌─┬─┐\n│  │  │", L"[down][enlarge vgrid]", L"┌─┬─┐\n│  │  │"},
        // On the left border the whole table moves right, and on the right border the last column widens.
        {kThreeByTwo, L"[down][enlarge hgrid]",
         L"  ┌──┬──┬──┐\n  │    │    │    │\n  ├──┼──┼──┤\n  │    │    │    │\n  └──┴──┴──┘"},
        {kTwoByOne, L"[down][column 9][enlarge hgrid]", L"┌─┬──┐\n│  │    │\n└─┴──┘"},
        // The bottom of a shorter table beside it does not end the table at the cursor.
        {L"┌─┐┌─┐\n│  ││  │\n│  │└─┘\n│  │\n└─┘", L"[down][column 3][enlarge hgrid]",
         L"┌──┐┌─┐\n│    ││  │\n│    │└─┘\n│    │\n└──┘"},
        // Of two tables one above the other, the one at the cursor widens, and only it.
        {L"┌─┐\n│  │\n└─┘\n┌─┐\n│  │\n└─┘", L"[line 5][column 3][enlarge hgrid]",
         L"┌─┐\n│  │\n└─┘\n┌──┐\n│    │\n└──┘"},
        {L"┌─┐\n│  │\n└─┘\n┌─┐\n│  │\n└─┘", L"[line 2][column 3][enlarge hgrid]",
         L"┌──┐\n│    │\n└──┘\n┌─┐\n│  │\n└─┘"},
    });
}

TEST_F(TableDrawing, TheDrawnTableGrowsAndUndoTakesEachStepBack) {
    set_text(L"");
    // Each as a key of its own.
    for (const auto* macro : {L"[box 3 2 8 1]", L"[down][column 3][enlarge hgrid]", L"[enlarge vgrid]"}) {
        gUserActionStart = true;
        EXPECT_EQ(run(macro), L"");
    }
    EXPECT_EQ(text(), L"┌─────┬────┬────┐\n"
                      L"│          │        │        │\n"
                      L"│          │        │        │\n"
                      L"├─────┼────┼────┤\n"
                      L"│          │        │        │\n"
                      L"└─────┴────┴────┘\n");
    run(L"[undo]");
    gUserActionStart = true;
    run(L"[undo]");
    EXPECT_EQ(text(), L"┌────┬────┬────┐\n"
                      L"│        │        │        │\n"
                      L"├────┼────┼────┤\n"
                      L"│        │        │        │\n"
                      L"└────┴────┴────┘\n");
}

} // namespace

namespace {

// A command typed in the command line while the table is in form mode.
TEST_F(TableDrawing, EnlargingFromTheCommandLineInFormModeKeepsEveryLine) {
    const std::wstring table = L"┌─┬─┐\n│  │  │\n├─┼─┤\n│  │  │\n└─┴─┘";
    const struct {
        std::wstring_view command;
        std::wstring after;
    } cases[] = {
        {L"[enlarge vgrid]", L"┌─┬─┐\n│  │  │\n│  │  │\n├─┼─┤\n│  │  │\n└─┴─┘"},
        {L"[enlarge hgrid]", L"┌──┬─┐\n│    │  │\n├──┼─┤\n│    │  │\n└──┴─┘"},
    };
    for (const auto& [command, after] : cases) {
        set_text(table);
        run(L"[down][column 3][force form]");
        ASSERT_TRUE(in_form_mode());
        gCurrentDocument->inCommandLine = true;
        EXPECT_EQ(run(command), L"");
        gCurrentDocument->inCommandLine = false;
        EXPECT_EQ(text(), after) << printable(command);
        EXPECT_TRUE(in_form_mode()) << printable(command);
    }
}

} // namespace

namespace {

// Typed in the command line, a drawing command draws on a table in form mode as on one that is not.
TEST_F(TableDrawing, LinesFromTheCommandLineInFormModeGoIntoTheTableAsText) {
    const std::wstring table = L"┌─┬─┐\n│  │  │\n├─┼─┤\n│  │  │\n└─┴─┘";
    for (const std::wstring_view command : {L"[draw hline]", L"[draw vline]", L"[box 1 1 2 1 R]"}) {
        std::wstring expected;
        for (const bool formMode : {false, true}) {
            set_text(table);
            run(L"[down][column 3]");
            if (formMode)
                run(L"[force form]");
            else
                leave_form();
            gCurrentDocument->inCommandLine = true;
            EXPECT_EQ(run(command), L"");
            gCurrentDocument->inCommandLine = false;
            if (!formMode)
                expected = text();
            EXPECT_EQ(text(), expected) << printable(command);
        }
    }
}

} // namespace
