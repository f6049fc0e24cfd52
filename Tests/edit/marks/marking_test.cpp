#include "StdLib/text.h"
#include "edit/marks/mark.h"
#include "support/editor_test.h"

namespace {

class Marking : public EditorTest {};

std::wstring lines_of_mark() {
    const Mark& mark = *gCurrentMark;
    return concat(std::to_wstring(mark.firstLineNo), L"-", std::to_wstring(mark.lastLineNo), L":",
                  std::to_wstring(mark.firstIndex), L"-", std::to_wstring(mark.lastIndex));
}

// A soft-line mark runs from the start of its first line to the end of the line where it was last repeated.
TEST_F(Marking, SoftLinesEndOnTheCursorsLine) {
    const struct {
        std::wstring_view macro;
        std::wstring_view mark;
    } cases[] = {
        {L"[line 2][mark softline][down 2][mark softline]", L"1-3:0-2"},
        {L"[line 2][mark softline][down 2][mark softline][up 2][mark softline]", L"1-1:0-3"},
        {L"[line 2][mark softline][down 2][mark softline][up][mark softline]", L"1-2:0-1"},
        // Above the mark, the mark grows upwards.
        {L"[line 2][mark softline][down][mark softline][up 1][up][mark softline]", L"0-2:0-1"},
    };
    for (const auto& [macro, mark] : cases) {
        SCOPED_TRACE(printable(macro));
        set_text(L"a\nbcde\nfg\nhij");
        ASSERT_EQ(run(L"[clear mark]"), L"");
        ASSERT_EQ(run(macro), L"");
        EXPECT_EQ(lines_of_mark(), mark);
    }
}

} // namespace
