#include "edit/forms/html_fill.h"

#include "StdLib/text.h"
#include "support/editor_test.h"

namespace {

using GenNewForm = EditorTest;

constexpr std::wstring_view kEmptyTable = L"┌────┬────┐\n"
                                          L"│        │        │\n"
                                          L"├────┼────┤\n"
                                          L"│        │        │\n"
                                          L"└────┴────┘";

TEST_F(GenNewForm, CellTextsGoIntoTheirCellsInTableOrderAndRowsGrowForThem) {
    check_edits({
        {.before = concat(L"前\n[0]->\n甲\n[1]->\n乙<p>丙\n[2]->\n[3]->\n一二三四五六七八九十\n", kEmptyTable, L"\n後"),
         .macro = L"[down][GenNewForm]",
         .after = L"前\n"
                  L"┌────┬────┐\n"
                  L"│甲      │乙      │\n"
                  L"│        │丙      │\n"
                  L"├────┼────┤\n"
                  L"│        │一二三四│\n"
                  L"│        │五六七八│\n"
                  L"│        │九十    │\n"
                  L"└────┴────┘\n"
                  L"\n"
                  L"後"},
        // The data is looked for from the cursor down, and the text above it stays.
        {.before = concat(L"前\n[0]->\n甲\n", kEmptyTable),
         .macro = L"[GenNewForm]",
         .after = L"前\n"
                  L"┌────┬────┐\n"
                  L"│甲      │        │\n"
                  L"├────┼────┤\n"
                  L"│        │        │\n"
                  L"└────┴────┘\n"},
        // A line ending in ">" keeps its last piece, and a number that no cell has is passed over.
        {.before = concat(L"[0]->\n粗<br>\n[7]->\n不見了\n[1]->\nx\n", kEmptyTable),
         .macro = L"[GenNewForm]",
         .after = L"┌────┬────┐\n"
                  L"│粗<br>  │x       │\n"
                  L"├────┼────┤\n"
                  L"│        │        │\n"
                  L"└────┴────┘\n"},
    });
}

TEST_F(GenNewForm, TheCursorGoesBelowTheEmptyLineAfterTheTable) {
    for (const auto& [after, line] : {std::pair{L"\n後", L"7"}, std::pair{L"", L"6"}}) {
        set_text(concat(L"[0]->\n甲\n", kEmptyTable, after));
        EXPECT_EQ(run(L"[GenNewForm]"), L"");
        EXPECT_EQ(value(L"%Line"), line);
    }
}

TEST_F(GenNewForm, NothingHappensOffAHeaderOrWithoutATable) {
    for (const std::wstring& before : {concat(L"說明 [0]-> 的寫法\n", kEmptyTable), std::wstring(L"[0]->\n甲\n乙")}) {
        set_text(before);
        EXPECT_EQ(run(L"[GenNewForm]"), L"");
        EXPECT_EQ(printable(text()), printable(before));
    }
}

} // namespace
