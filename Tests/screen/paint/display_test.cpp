#include "StdLib/scope.h"
#include "docstore/settings/message_row.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "screen/app/lifetime.h"
#include "screen/cells/cell_metrics.h"
#include "screen/paint/pane_caret.h"
#include "screen/screen_test.h"

namespace {

using Display = ScreenTest;

TEST_F(Display, ShowsTheTextItsEndTheCommandLineAndTheMessageRow) {
    set_text(L"甲  \n乙");
    gCurrentDocument->commandLine = L"e a.txt";
    gCurrentDocument->cmdFirstShownColumn = 2;
    run(L"[hint 提示][set eolspace on]");
    std::vector<std::wstring> rows;
    for (const ScreenRow& row : frame().rows)
        rows.push_back(row_text(row));
    EXPECT_THAT(rows, testing::ElementsAre(L"甲^^", L"乙", testing::StartsWith(L"─"), L"", L"a.txt", L"提示"));
    EXPECT_EQ(frame().rows[4].back().attr.colors, gAreaColors.command);

    show_notice(L"通知");
    EXPECT_EQ(row_text(frame().rows[5]), L"通知");
}

TEST_F(Display, FollowsTheViewAndLeavesTheCursorAlone) {
    set_text(L"a1\nb2\nc3\nd4\ne5\nf6\ng7");
    cursor_down(5);
    gCurrentDocument->firstShownColumn = 1;
    EXPECT_EQ(picked([](const ScreenCell&) { return true; }), L"3\n4\n5\n6");
    EXPECT_EQ(gCurrentDocument->currentLineNo, 5);
    EXPECT_EQ(gLineBuf, L"f6");

    gLightBar = true;
    EXPECT_EQ(picked([](const ScreenCell& cell) { return cell.highlights == kInLightBar; }), L"\n\n\n6");
    gCurrentDocument->inCommandLine = true;
    EXPECT_EQ(picked([](const ScreenCell& cell) { return cell.highlights == kInLightBar; }), L"\n\n\n");
}

TEST_F(Display, ColoursEachKindOfMark) {
    const std::pair<MarkType, std::wstring> cases[] = {
        {MarkType::Line, L"\nab中c\n甲乙丙\n"},
        {MarkType::Block, L"\n..中\n.乙\n"},
        {MarkType::Character, L"\n..中c\n甲乙\n"},
    };
    for (const auto& [type, expected] : cases) {
        reset_documents();
        set_text(L"x\nab中c\n甲乙丙\ny");
        cursor_down();
        cursor_to_column(2);
        set_mark(type);
        cursor_down();
        set_mark(type);
        EXPECT_EQ(colored(), expected);
        drop_current_mark();
    }
}

TEST_F(Display, AreaColoursLastUntilTheNextKey) {
    set_text(L"abcd\nefgh\nijkl");
    EXPECT_EQ(run(L"[areacolor 2,1+1,2,3,red,white][areacolor 3,4,999,999,red,white]"), L"");
    EXPECT_EQ(colored(), L"\n.fg\n...l");
    execute_key(kKeyRight);
    EXPECT_EQ(colored(), L"\n\n");
}

TEST_F(Display, TheWordCountEndsTheCommandLineRowAndFollowsTheText) {
    const ScopedValue started(gStartupComplete, true);
    set_grid(30, 6);
    set_text(L"甲乙 ab\n┌─┐\u3000\U00020000");
    gCurrentDocument->commandLine = L"012345678甲乙";
    run(L"[hint 提示]");
    EXPECT_EQ(row_text(frame().rows[4]), L"012345678甲乙");
    run(L"[set wordcount on]");
    // The wide character that the count's first column cuts gives way to a blank.
    EXPECT_EQ(row_text(frame().rows[4]), L"012345678 全形 3 半形 2 格線 3");
    EXPECT_EQ(frame().rows[4].back().attr.colors, (ColorPair{gPalette[0], gPalette[7]}));
    EXPECT_EQ(row_text(frame().rows[5]), L"提示");

    run(L"[down][delete line]");
    EXPECT_EQ(row_text(frame().rows[4]), L"012345678甲乙    全形 2 半形 2");
    gCurrentDocument->commandLine.clear();
    run(L"[e .WORD_COUNT]");
    EXPECT_EQ(row_text(frame().rows[4]), L"");
    run(L"[q][set wordcount off]");
    EXPECT_EQ(row_text(frame().rows[4]), L"");
}

TEST_F(Display, TheMarginLineMovesWithTheView) {
    run(L"[set marginline 10]");
    EXPECT_EQ(frame().marginLineColumn, 9);
    gCurrentDocument->firstShownColumn = 5;
    EXPECT_EQ(frame().marginLineColumn, 4);
    run(L"[set marginline on]");
    EXPECT_EQ(frame().marginLineColumn, std::nullopt);
    run(L"[set margins 1 16]");
    EXPECT_EQ(frame().marginLineColumn, 10);
}

TEST_F(Display, TheCaretCoversTheCharacterAtTheCursor) {
    // As left column, right column and row.
    const auto caret = []() -> std::optional<std::array<long, 3>> {
        const std::optional<RECT> place = caret_rectangle(frame());
        if (!place)
            return {};
        return std::array{place->left / column_width(), place->right / column_width(), place->bottom / row_pitch() - 1};
    };
    set_text(L"x\na👩\u200D💻b");
    run(L"[down][right]");
    EXPECT_EQ(caret(), (std::array{1L, 3L, 1L}));
    run(L"[right]");
    EXPECT_EQ(caret(), (std::array{3L, 4L, 1L}));
    run(L"[command toggle]'中'");
    EXPECT_EQ(caret(), (std::array{2L, 3L, 4L}));

    // Only ON undoes an OFF: another word changes nothing.
    run(L"[set cursor off][set cursor off][set cursor on][set cursor 1][set cursor maybe]");
    EXPECT_FALSE(caret());
    run(L"[set cursor on]");
    EXPECT_TRUE(caret());
}

} // namespace
