#include "docstore/model/columns.h"

#include "support/editor_test.h"

namespace {

using Columns = EditorTest;

TEST_F(Columns, AGraphemeTakesWhatJoinsItAndNoMore) {
    const struct {
        std::wstring grapheme;
        int columns;
    } cases[] = {
        {L"a", 1},
        {L"中", 2},
        {L"𠀀", 2},
        {L"e\u0301", 1},
        {L"\u0301e", 1},
        {L"#\uFE0F\u20E3", 2},
        {L"🇹🇼", 2},
        {L"\u0301🇹🇼", 2},
        {L"👍🏽", 2},
        {L"👨\u200D🦰", 2},
        {L"👨\u200D👩\u200D👧", 2},
    };
    for (const auto& [grapheme, columns] : cases)
        for (const auto following : {L"", L"x", L"👍", L"🇯🇵", L"🇯"})
            EXPECT_EQ(next_grapheme(grapheme + following), (Extent{columns, static_cast<int>(grapheme.size())}))
                << printable(grapheme + following);
    EXPECT_EQ(next_grapheme(L""), Extent{});
    EXPECT_EQ(next_grapheme(L"\xD840").units, 1);
}

TEST_F(Columns, IndexesAndColumnsConvertInsideAndPastTheText) {
    constexpr std::wstring_view line = L"a中𠀀e\u0301";
    const int firstIndexes[] = {0, 1, 1, 2, 2, 4, 6, 7};
    const int lastIndexes[] = {0, 1, 1, 3, 3, 5, 6, 7};
    const int columnsOfIndexes[] = {0, 1, 3, 5, 5, 6, 6, 7};
    for (int at = 0; at < 8; ++at) {
        EXPECT_EQ(index_at_column(line, at), firstIndexes[at]) << at;
        EXPECT_EQ(last_index_at_column(line, at), lastIndexes[at]) << at;
        EXPECT_EQ(column_of_index_padded(line, at), columnsOfIndexes[at]) << at;
    }
    EXPECT_EQ(index_of_column(line, 2), (Extent{3, 2}));
    EXPECT_EQ(index_of_column(line, 99), (Extent{6, 6}));
    EXPECT_EQ(column_of_index_padded(line, -1), 0);
    EXPECT_EQ(last_non_blank(L"a\u3000 "), 1);
    EXPECT_EQ(last_non_blank_wide(L"a\u3000 "), 0);
    EXPECT_EQ(last_non_blank(L"  "), -1);
}

TEST_F(Columns, OvertypingKeepsWhatFollowsInPlace) {
    const struct {
        std::wstring line;
        int index;
        std::wstring typed, result;
    } cases[] = {
        {L"中文", 0, L"a", L"a 文"},   {L"abc", 0, L"中", L"中c"}, {L"a中b", 0, L"文", L"文 b"},
        {L"ab", 1, L"中文", L"a中文"}, {L"a", 3, L"b", L"a  b"},   {L"𠀀b", 0, L"中", L"中b"},
    };
    for (auto [line, index, typed, result] : cases) {
        replace_column_range(line, index, typed);
        EXPECT_EQ(line, result);
    }
}

TEST_F(Columns, TheEditTargetBringsIndexAndColumnIntoStep) {
    set_text(L"中文");
    Document& document = *gCurrentDocument;
    document.charIndex = 1;
    EXPECT_EQ(current_edit_target().column, 2);
    document.column = 7;
    EXPECT_EQ(current_edit_target().index, 5);

    document.inCommandLine = true;
    document.commandLine = L"e 中    ";
    document.cmdIndex = 4;
    EXPECT_EQ(current_edit_target().text, L"e 中 ");
    EXPECT_EQ(document.cmdColumn, 5);
}

} // namespace
