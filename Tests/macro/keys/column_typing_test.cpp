#include "macro/keys/column_typing.h"

#include "StdLib/text.h"
#include "macro/keys/keys_test.h"

namespace {

const KeptGlobals kKept(gColumnTyping);

class ColumnTyping : public KeysTest {
protected:
    ColumnTyping() { run(L"[def a-v=[mark block]][def down=[down]][def esc=[unmark]]"); }

    // A block one column wide down the first three lines, at the column.
    static void mark_column(std::wstring_view lines, int column) {
        set_text(lines);
        run(concat(L"[right ", std::to_wstring(column), L"]"));
        press({L"a-v", L"down", L"down"});
        press({L"a-v"});
        ASSERT_TRUE(gColumnTyping);
    }
};

TEST_F(ColumnTyping, TypesAndDeletesOnEveryLineOfTheBlock) {
    const struct {
        std::wstring before;
        int column;
        std::function<void()> keys;
        std::wstring after;
    } cases[] = {
        {L"ab\ncd\nef\ngh", 1, [] { type(L"x"); }, L"axb\ncxd\nexf\ngh"},
        {L"ab\ncd\nef", 1,
         [] {
             type(L"xy");
             press({L"backspace"});
         },
         L"axb\ncxd\nexf"},
        {L"ab\n\nef", 0, [] { press({L"del"}); }, L"b\n\nf"},
        {L"ab\ncd\nef", 0, [] { press({L"backspace"}); }, L"ab\ncd\nef"},
        {L"ab\ncd\nef", 1,
         [] {
             press({L"p-slash", L"p-star"});
         },
         L"a/*b\nc/*d\ne/*f"},
        {L"ab\ncd\nef", 1,
         [] {
             execute_ime_char(L'\xD840');
             execute_ime_char(L'\xDC0B');
         },
         L"a\xD840\xDC0B"
         L"b\nc\xD840\xDC0B"
         L"d\ne\xD840\xDC0B"
         L"f"},
        {L"ab\ncd\nef", 0, [] { execute_ime_char(L'中'); }, L"中ab\n中cd\n中ef"},
    };
    for (const auto& [before, column, keys, after] : cases) {
        SCOPED_TRACE(printable(after));
        reset_documents();
        mark_column(before, column);
        keys();
        EXPECT_EQ(text(), after);
        EXPECT_TRUE(gColumnTyping);
        press({L"esc"});
        EXPECT_FALSE(gColumnTyping);
    }
}

TEST_F(ColumnTyping, StartsOnlyOnOneCharacterOfOneFieldOfAWritableText) {
    const struct {
        const wchar_t* name;
        std::wstring before;
        std::wstring toEnd;
        std::wstring setUp;
    } cases[] = {
        {L"two narrow columns", L"abc\nabc\nabc", L"[down][down][right]", L""},
        {L"the read-only option", L"abc\nabc\nabc", L"[down][down]", L"[set readonly on]"},
        {L"a read-only text", L"abc\nabc\nabc", L"[down][down]", L"[set filereadonly on]"},
        {L"two fields of a form", L"┌─┬─┐\n│a│b│\n├─┼─┤\n│c│d│\n└─┴─┘", L"[down][down]", L"[down][right 2]"},
    };
    for (const auto& [name, before, toEnd, setUp] : cases) {
        SCOPED_TRACE(printable(name));
        reset_documents();
        set_text(before);
        run(setUp);
        press({L"a-v"});
        run(toEnd);
        press({L"a-v"});
        EXPECT_FALSE(gColumnTyping);
        run(L"[set readonly off][set filereadonly off][unmark]");
    }
    // One wide character is one character.
    mark_column(L"甲乙\n甲乙\n甲乙", 2);
}

} // namespace
