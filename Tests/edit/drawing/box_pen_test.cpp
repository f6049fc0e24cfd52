#include "edit/drawing/box_pen.h"

#include "StdLib/scope.h"
#include "edit/reflow/margins.h"
#include "support/editor_test.h"

namespace {

using BoxPen = EditorTest;

TEST_F(BoxPen, AStrokeJoinsTheLinesAroundItsCells) {
    const ScopedValue set(gBorderType, 0);
    check_edits({
        {L"", L"[draw right]", L"─"},
        {L"─  ─", L"[column 3][draw down]", L"─┬─\n"},
        {L"  ─\n│", L"[set border 5][draw right]", L"╭─\n│"},
        {L"  ─\n│", L"[set border 1][draw right]", L"┌─\n│"},
        // A wide character of two units is one cell, and the line beyond it is its neighbour.
        {L"𠀀─", L"[set border 1][draw down]", L"┌─\n"},
        {L"𠀀│\n", L"[down][column 3][draw up]", L"𠀀│\n  │"},
        {L"", L"[border 5]", L"┼"},
        {L"", L"[set border 2][border 5]", L"╬"},
        {L"", L"[border 12]", L"", L"Process/SyntaxError"},
    });
    // The variable names a set as `set border` does.
    EXPECT_EQ(run(L"[set border 3]"), L"");
    EXPECT_EQ(value(L"%BorderType"), L"3");
}

TEST_F(BoxPen, TheStyleOfALineThatRunsOnMeetsTheStrokesStyle) {
    const ScopedValue set(gBorderType, 0);
    check_edits({
        {L"  │\n  │\n  │", L"[down][set border 2][draw right][draw right]", L"  │\n═╪\n  │"},
        {L"  ║\n  ║\n  ║", L"[down][set border 1][draw right][draw right]", L"  ║\n─╫\n  ║"},
        {L"  ║\n  ║\n  ║", L"[down][set border 2][draw right][draw right]", L"  ║\n═╬\n  ║"},
    });
}

// Dots and blocks also stand in text: one joins only with another across from it.
TEST_F(BoxPen, ADotJoinsOnlyWithAPartnerAcross) {
    set_text(L"‧\n");
    EXPECT_FALSE(scan_box_neighbours(*gCurrentDocument, 1, 0).above);
    set_text(L"‧\n  ‧");
    const BoxNeighbours paired = scan_box_neighbours(*gCurrentDocument, 1, 0);
    EXPECT_TRUE(paired.above && paired.right);
    set_text(L"│\n  ‧");
    EXPECT_FALSE(scan_box_neighbours(*gCurrentDocument, 1, 0).right);
}

TEST_F(BoxPen, ErasingLeavesABlankWhereOneArmIsLeftAndKeepsTheLinesAcross) {
    const BoxNeighbours lineEnd{.left = BoxGlyph{0, BoxPosition::Horizontal}};
    EXPECT_EQ(choose_box_glyph(lineEnd, Stroke::Right, kErasingSet), (BoxGlyph{kErasingSet, BoxPosition::Horizontal}));
    const BoxNeighbours crossing{.above = BoxGlyph{1, BoxPosition::Vertical},
                                 .below = BoxGlyph{1, BoxPosition::Vertical},
                                 .left = BoxGlyph{0, BoxPosition::Horizontal}};
    EXPECT_EQ(choose_box_glyph(crossing, Stroke::Left, kErasingSet), (BoxGlyph{1, BoxPosition::Vertical}));
}

TEST_F(BoxPen, AStrokeDownFromTheLastLineAddsOneAndUndoTakesTheStrokeBack) {
    set_text(L"甲");
    EXPECT_EQ(run(L"[cursor command][draw down]"), L"");
    EXPECT_EQ(text(), L"│\n");
    EXPECT_TRUE(gCurrentDocument->inCommandLine);
    run(L"[undo]");
    EXPECT_EQ(text(), L"甲");
}

TEST_F(BoxPen, TheFrameGivesBackTheTypingModeAndTheMargins) {
    set_text(L"");
    run(L"[insert mode][set margins 1 20 1]");
    const bool marginsOn = gMarginsOn;
    run(L"[draw left]");
    EXPECT_EQ(gTypingMode, TypingMode::Insert);
    EXPECT_EQ(gMarginsOn, marginsOn);
    EXPECT_EQ(gBoxDrawDepth, 0);
}

} // namespace
