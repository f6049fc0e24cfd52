#include "StdLib/handles.h"
#include "StdLib/scope.h"
#include "edit/services.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/paint/emoji.h"
#include "screen/paint/painter.h"
#include "screen/paint/run_drawing.h"
#include "screen/screen_test.h"

#include <random>

namespace {

using Painter = ScreenTest;
using testing::ElementsAre;

// A bitmap a little larger than the grid, and what was last painted on it.
class Canvas {
public:
    Canvas()
        : bitmap_(create_bitmap()), device_(CreateCompatibleDC(nullptr)), selected_(device_.get(), bitmap_.get()) {}

    // Returns how many rows it took.
    int paint() {
        paint_screen_rows(device_.get(), size_, build_frame(view_of(*gCurrentDocument)), painted_);
        GdiFlush();
        return painted_->rowsDrawn;
    }

    COLORREF at(int x, int y) const { return GetPixel(device_.get(), x, y); }

    // A glyph's fringe may or may not have reached into its neighbour, so the edges of the columns do not count.
    bool looks_like(const Canvas& other) const {
        for (int y = 0; y < size_.cy; ++y)
            for (int x = column_width() / 2; x < size_.cx; x += column_width())
                if ((pixels_[y * size_.cx + x] ^ other.pixels_[y * size_.cx + x]) & 0xFFFFFF)
                    return false;
        return true;
    }

private:
    HBITMAP create_bitmap() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size_.cx;
        info.bmiHeader.biHeight = -size_.cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
    }

    SIZE size_{(gScreenCols + 2) * column_width(), gTotalRows* row_pitch() + 5};
    std::uint32_t* pixels_ = nullptr;
    GdiObject<HBITMAP> bitmap_;
    MemoryDc device_;
    Selection selected_;
    std::optional<PaintedFrame> painted_;
};

ScreenRow row_of(std::wstring_view text, COLORREF fg = 0) {
    ScreenRow row(8);
    write_text_to_row(row, text, {fg, 0});
    return row;
}

TEST_F(Painter, DrawsOnlyTheCellsThatChanged) {
    EXPECT_THAT(changed_runs(row_of(L"axycdz"), row_of(L"abbcd")), ElementsAre(CellRun{1, 2}, CellRun{5, 1}));
    EXPECT_THAT(changed_runs(row_of(L"a中"), row_of(L"中b")).back().column, testing::Le(1));
    EXPECT_THAT(changed_runs(row_of(L" a", 1), row_of(L" a", 2)), ElementsAre(CellRun{1, 1}));
    EXPECT_THAT(changed_runs(row_of(L"a\tb"), {}), ElementsAre(CellRun{0, 1}, CellRun{1, 1}, CellRun{2, 6}));
}

TEST_F(Painter, TypingAndScrollingByALineRepaintOneRow) {
    set_text(L"1\n2\n3\n4\n5\n6\n7");
    Canvas canvas;
    EXPECT_EQ(canvas.paint(), gTotalRows);
    EXPECT_EQ(canvas.paint(), 0);
    for (const wchar_t* macro : {L"'x'", L"[down 3][down]", L"[up 3][up]"}) {
        run(macro);
        EXPECT_EQ(canvas.paint(), 1) << printable(macro);
    }
    run(L"[set color text red black]");
    EXPECT_EQ(canvas.paint(), gTotalRows);
}

TEST_F(Painter, PaintingChangesLeavesWhatPaintingEverythingWould) {
    const std::wstring macros[] = {
        L"'中'",         L"'ab'",     L"' '",           L"'│'",          L"[delete char]",      L"[down]",
        L"[down]",       L"[up]",     L"[left]",        L"[right]",      L"[set lightbar on]",  L"[set lightbar off]",
        L"[mark block]", L"[unmark]", L"[insert line]", L"[begin line]", L"[set marginline 7]", L"[set marginline off]",
    };
    set_text(L"一二三四五六七八九十百\na一二三四五六七八九十\nab\n\n甲 乙\n丙\nend");
    run(L"[insert mode][set paircolor ab OUTLINE red *]");
    Canvas canvas;
    std::mt19937 random(1);
    for (int step = 0; step < 300; ++step) {
        const std::wstring& macro = macros[random() % std::size(macros)];
        run(macro);
        canvas.paint();
        Canvas fresh;
        fresh.paint();
        ASSERT_TRUE(canvas.looks_like(fresh)) << "step " << step << ": " << printable(macro);
    }
}

TEST_F(Painter, BoxLinesRunThroughTheGapBetweenRows) {
    set_text(L"│\n│");
    Canvas canvas;
    canvas.paint();
    for (int y = gCellHeight / 2; y < row_pitch() + gCellHeight / 2; ++y) {
        bool inked = false;
        for (int x = 0; x < gCellWidth; ++x)
            inked |= canvas.at(x, y) != gAreaColors.text.bg;
        EXPECT_TRUE(inked) << "y = " << y;
    }
}

// A face whose letters are wider than their columns draws them over the cells on both sides.
TEST_F(Painter, BlankCellsShowOnlyTheirBackground) {
    const ScopeExit usualFonts(free_font_set);
    run(L"[set font DejaVu Sans]");
    for (const std::wstring_view text : {L"W  W", L"WW  WW W", L"  M"}) {
        set_text(text);
        Canvas canvas;
        canvas.paint();
        for (int column = 0; column < std::ssize(text); ++column) {
            if (text[column] != L' ')
                continue;
            for (int y = 0; y < row_pitch(); ++y)
                for (int x = column * column_width(); x < (column + 1) * column_width(); ++x)
                    ASSERT_EQ(canvas.at(x, y), gAreaColors.text.bg)
                        << printable(text) << ", column " << column << ", x " << x << ", y " << y;
        }
    }
}

TEST_F(Painter, EmojiThatCannotBeDrawnInColourSwitchTheOptionOff) {
    const ScreenRow row = row_of(L"😀");
    EXPECT_FALSE(draw_emoji_cells(nullptr, {0, 0, 18, 20}, std::span(row).first(2), {}));
    EXPECT_FALSE(gColorEmoji);
}

// Where no face is made for emoji, as under a bare Wine, another that has them still draws them.
TEST_F(Painter, EmojiAreDrawnThroughDirectWriteWhereAnyFaceHasThem) {
    const ScopedValue colorEmoji(gColorEmoji, true);
    set_text(L"\U0001F600");
    Canvas canvas;
    canvas.paint();
    int inked = 0;
    for (int y = 0; y < row_pitch(); ++y)
        for (int x = 0; x < gCellWidth; ++x)
            inked += canvas.at(x, y) != gAreaColors.text.bg;
    EXPECT_TRUE(gColorEmoji);
    EXPECT_GT(inked, gCellWidth);
}

TEST_F(Painter, HighlightsAreWorkedIntoTheColours) {
    gAreaColors.text.bg = 0xFFFFFF;
    gAreaColors.lightBar.bg = 0x00FFFF;
    const ColorPair colors{0x800000, 0x404040};
    EXPECT_EQ(shown_colors(colors, kFound), (ColorPair{0x404040, 0x800000}));
    EXPECT_EQ(shown_colors(colors, kInLightBar), (ColorPair{0x600000, 0x209F9F}));
    EXPECT_EQ(shown_colors(colors, kMarked), (ColorPair{0x800000, 0x6F6F6F}));
}

} // namespace
