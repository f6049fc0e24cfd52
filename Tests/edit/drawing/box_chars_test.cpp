#include "edit/drawing/box_chars.h"

#include "StdLib/scope.h"
#include "support/editor_test.h"

namespace {

using BoxChars = EditorTest;

TEST_F(BoxChars, ASharedGlyphBelongsToTheLowestSet) {
    EXPECT_EQ(classify_box_char(L'│'), (BoxGlyph{0, BoxPosition::Vertical}));
    EXPECT_EQ(classify_box_char(L'═'), (BoxGlyph{1, BoxPosition::Horizontal}));
    EXPECT_EQ(classify_box_char(L'╭'), (BoxGlyph{4, BoxPosition::TopLeft}));
}

TEST_F(BoxChars, DotsAndBlocksCountOnlyWhenAskedFor) {
    EXPECT_FALSE(classify_box_char(L'：'));
    EXPECT_EQ(classify_box_char(L'‧', BoxSets::WithDotsAndBlocks), (BoxGlyph{kDottedSet, BoxPosition::BottomLeft}));
    EXPECT_FALSE(classify_box_char(L'\u3000', BoxSets::WithDotsAndBlocks));
}

TEST_F(BoxChars, NeitherARuleNorADrawnEnterSignIsATableLine) {
    EXPECT_TRUE(line_has_box_joint(L"  甲│"));
    EXPECT_TRUE(line_has_box_joint(L"──┘"));
    EXPECT_FALSE(line_has_box_joint(L"────"));
    EXPECT_FALSE(line_has_box_joint(L"按 ←─┘ 鍵"));
}

TEST_F(BoxChars, BorderChoosesASetByItsNumberAndKeepsItForAnyOtherValue) {
    const ScopedValue kept(gBorderType, 0);
    // Each value is tried on set 2 (index 1); only the first character of a single value counts.
    const std::pair<std::wstring_view, int> cases[] = {
        {L"[set border 8]", 7}, {L"[set border 3x]", 2}, {L"[set border 2 3]", 1}, {L"[set border 9]", 1},
        {L"[set border 0]", 1}, {L"[set border ~]", 1},  {L"[set border 93]", 1},  {L"[set border ８]", 1},
    };
    for (const auto& [macro, set] : cases) {
        gBorderType = 1;
        EXPECT_EQ(run(macro), L"") << printable(macro);
        EXPECT_EQ(gBorderType, set) << printable(macro);
    }
}

TEST_F(BoxChars, TellAMacroWhetherTheCursorIsOnATable) {
    set_text(L"甲│a");
    run(L"[begin line]");
    std::wstring seen;
    for (int step = 0; step < 4; ++step) {
        seen += value(L"%IsGrid");
        run(L"[right]");
    }
    EXPECT_EQ(seen, L"0100");
    run(L"[begin line][right][command toggle]");
    EXPECT_EQ(value(L"%IsGrid"), L"0");
}

} // namespace
