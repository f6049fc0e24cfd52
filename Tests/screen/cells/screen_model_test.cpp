#include "docstore/model/columns.h"
#include "screen/screen_test.h"

namespace {

using ScreenModel = ScreenTest;

// Each column's text, with "|" between them.
std::wstring columns_of(std::wstring_view text, int columns, int firstShownColumn) {
    ScreenRow row(columns);
    write_text_to_row(row, text, {}, firstShownColumn);
    std::wstring joined;
    for (const ScreenCell& cell : row)
        joined += cell.text + L"|";
    return joined;
}

TEST_F(ScreenModel, EachGraphemeTakesTheColumnsThatTheCursorGivesIt) {
    const struct {
        std::wstring text;
        int firstShownColumn;
        std::wstring columns;
    } cases[] = {
        {L"a中b", 0, L"a|中||b|"},
        {L"a中b", 2, L" |b| | |"},
        {L"abc中", 0, L"a|b|c|中|"},
        {L"ab", 9, L" | | | |"},
        {L"e\u0301x", 0, L"e\u0301|x| | |"},
        {L"\u0301ex", 0, L"\u0301e|x| | |"},
        {L"1\uFE0F\u20E3x", 0, L"1\uFE0F\u20E3||x| |"},
        {L"👩\u200D💻x", 0, L"👩\u200D💻||x| |"},
        {L"🇹🇼🇯🇵", 0, L"🇹🇼||🇯🇵||"},
        {L"👍🏽🇹🇼", 0, L"👍🏽||🇹🇼||"},
        {L"𠀀x", 0, L"𠀀||x| |"},
        {L"abcd\u0301e", 0, L"a|b|c|d\u0301|"},
    };
    for (const auto& [text, firstShownColumn, columns] : cases)
        EXPECT_EQ(columns_of(text, 4, firstShownColumn), columns) << printable(text);
}

TEST_F(ScreenModel, HalfAPairDoesNotSwallowTheNextCharacter) {
    const std::wstring text = {L'\xD840', L'x', L'y'};
    ScreenRow row(8);
    write_text_to_row(row, text, {});
    EXPECT_EQ(row[display_width(text) - 1].text, L"y");
}

TEST_F(ScreenModel, CellsKnowHowTheyAreDrawn) {
    ScreenRow row(12);
    write_text_to_row(row, L"a\t│╱😀1\uFE0F", {});
    EXPECT_EQ(row[0].kind, CellKind::Ordinary);
    EXPECT_EQ(row[1].kind, CellKind::Control);
    EXPECT_EQ(row[2].kind, CellKind::BoxDrawing);
    EXPECT_EQ(row[4].kind, CellKind::Ordinary);
    EXPECT_EQ(row[6].kind, CellKind::Cluster);
    EXPECT_EQ(row[8].kind, CellKind::Cluster);
    EXPECT_EQ(find_cell_at_column(row, 3), 2);
}

TEST_F(ScreenModel, TheGridAlwaysHasRoomForText) {
    set_grid(0, 0);
    EXPECT_EQ(std::tuple(gScreenCols, gTextRows, gHScrollStep), std::tuple(4, 1, 1));
    set_grid(9999, 9999);
    EXPECT_EQ(std::tuple(gScreenCols, gTotalRows, gTextRows), std::tuple(512, 256, 254));
    EXPECT_EQ(value(L"%EditW") + L" " + value(L"%EditH"), L"512 254");
}

} // namespace
