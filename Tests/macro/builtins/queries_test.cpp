#include "StdLib/text.h"
#include "docstore/model/document.h"
#include "support/editor_test.h"

namespace {

using Queries = EditorTest;

TEST_F(Queries, AnswerInTheCommandLine) {
    const struct {
        std::wstring before;
        std::wstring macro;
        std::wstring answer;
        std::wstring error = {};
    } cases[] = {
        {L"A", L"[? char]", L"[asc 41]"},
        {L"A", L"[end line][? char]", L"[asc 20]"},
        {L"x中", L"[right][? CHAR]", L"[asc 4E2D]"},
        {L"\xD840\xDC0B", L"[? char]", L"[asc 2000B]"},
        {L"", L"[? key f2]", L"def f2=[save]"},
        {L"", L"[def f5=][? key f5]", L"def f5="},
        {L"", L"[def probe=[beep] [beep]][? cmd probe]", L"def probe=[beep] [beep]"},
        {L"", L"[? key probe]", L"", L"Query/NoSuchQueryKey"},
        {L"", L"[? cmd f2]", L"", L"Query/NoSuchQueryCmd"},
        {L"", L"[%v='甲 乙'][? var %v]", L"甲"},
        {L"", L"[%v='甲 乙'][? var \"%v\"]", L"甲 乙"},
        {L"", L"[? var]", L"", L"Process/SyntaxError"},
        {L"", L"[? margin]", L"", L"Query/NoSuchQuery"},
        {L"", L"[?]", L"", L"Query/NoSuchQuery"},
        {L"", L"[? memory]", L"old"},
    };
    for (const auto& [before, macro, answer, error] : cases) {
        SCOPED_TRACE(printable(macro));
        reset_documents();
        set_text(before);
        gCurrentDocument->commandLine = L"old";
        EXPECT_EQ(run(macro), error);
        EXPECT_EQ(gCurrentDocument->commandLine, error.empty() ? answer : L"old");
        EXPECT_FALSE(gCurrentDocument->inCommandLine);
    }
}

TEST_F(Queries, WordsCountsTextAndTablesApart) {
    set_text(L"中文\xD840\xDC0B"
             L" ab\ncd ef\n┌─┬─┐\n│甲│b │\n└─┴─┘");
    ASSERT_EQ(run(L"[? words]"), L"");
    EXPECT_EQ(gCurrentDocument->fileName, L".WORD_COUNT");
    const std::vector<std::wstring> expected = {
        format_message(L"Query/WordLines", 5),    format_message(L"Query/WordChiChar", 4),
        format_message(L"Query/WordEngWord", 4),  format_message(L"Query/WordEngChar", 7),
        format_message(L"Query/WordSpace", 3),    L"",
        get_message_text(L"Query/WordTable"),     format_message(L"Query/TableLines", 3),
        format_message(L"Query/TableGrid", 13),   format_message(L"Query/TableChi", 1),
        format_message(L"Query/TableEngWord", 1), format_message(L"Query/TableEngChar", 1),
        format_message(L"Query/TableSpace", 1),   format_message(L"Query/TableRatio", L'%', 59),
    };
    const std::wstring all = text();
    const std::vector<std::wstring_view> lines = split(all, L'\n');
    const std::vector<std::wstring> report(lines.begin(), lines.end());
    ASSERT_EQ(report.size(), expected.size() + 2);
    EXPECT_EQ(std::vector(report.begin() + 2, report.end()), expected);
    EXPECT_EQ(value(L"%Line"), L"1");
}

TEST_F(Queries, WordsWithoutATableHasSevenLines) {
    set_text(L"one two\nthree");
    ASSERT_EQ(run(L"[? words]"), L"");
    const std::wstring all = text();
    const std::vector<std::wstring_view> lines = split(all, L'\n');
    const std::vector<std::wstring> report(lines.begin(), lines.end());
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[4], format_message(L"Query/WordEngWord", 3));
}

} // namespace
