// The editing keys of QX.PRO, and all editing commands at random.
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "edit/marks/mark.h"
#include "edit/undo/undo.h"
#include "macro/keys/dispatch.h"
#include "support/editor_test.h"

#include <array>
#include <random>

#include <windows.h>

namespace {

class EditingKeys : public EditorTest {
protected:
    // A "|" shows where the cursor ends. `start` runs as a key of its own, so that it may leave a selection.
    static std::wstring after(std::wstring_view before, std::wstring_view start, std::wstring_view keyNames) {
        reset_documents();
        set_text(before);
        execute_menu_macro(MacroText(start));
        if (!keyNames.empty())
            press(keyNames);
        type(L"|");
        return text();
    }
};

TEST_F(EditingKeys, BackspaceAndDeleteJoinLinesExactly) {
    EXPECT_EQ(after(L"hello", L"[right 3]", L"enter backspace"), L"hel|lo");
    EXPECT_EQ(after(L"甲 \n 乙", L"[down]", L"backspace"), L"甲 | 乙");
    EXPECT_EQ(after(L"ab\ncd", L"[end line]", L"del"), L"ab|cd");
    EXPECT_EQ(after(L"\n\nab", L"[down]", L"backspace del"), L"|ab");
    EXPECT_EQ(after(L"a𠀀b", L"[right 3]", L"backspace del del backspace backspace"), L"|");
    EXPECT_EQ(after(L"ab\ncd", L"[end line]", L"del c-z"), L"ab|\ncd");
    EXPECT_EQ(after(L"a\nb\nc", L"[bottom][mark line][top][end line]", L"del a-equals"), L"a|b\nC");
    EXPECT_EQ(after(L"ab\ncd", L"[down]", L"esc backspace del esc"), L"ab\n|cd");
}

TEST_F(EditingKeys, TypingReplacesASelectionButNoOtherMark) {
    constexpr wchar_t kSelect[] = L"[right][mark to down]";
    EXPECT_EQ(after(L"ab\ncd", kSelect, L""), L"a|d");
    EXPECT_EQ(after(L"ab\ncd", kSelect, L"backslash"), L"a\\|d");
    EXPECT_EQ(after(L"ab\ncd", kSelect, L"backspace"), L"a|d");
    EXPECT_EQ(after(L"ab\ncd", kSelect, L"del"), L"a|d");
    EXPECT_EQ(after(L"ab\ncd", kSelect, L"enter"), L"a\n|d");
    EXPECT_EQ(after(L"ab\ncd", kSelect, L"c-x c-v c-k"), L"ab\ncb\nc|d");
    EXPECT_EQ(after(L"ab\ncd", L"[mark char][copy clipboard][unmark][right][mark to down]", L"c-v"), L"aa|d");
    EXPECT_EQ(after(L"ab\ncd", L"[mark char][down][mark char]", L"x"), L"ab\nx|cd");

    set_text(L"ab\ncd");
    execute_menu_macro(MacroText(L"[unmark][right][mark to down]"));
    for (const wchar_t unit : std::wstring_view(L"𠀀中"))
        execute_ime_char(unit);
    EXPECT_EQ(text(), L"a𠀀中d");
}

// Holds Shift for the keys pressed while it lives.
class HeldShift {
public:
    HeldShift() { set(0x80); }
    ~HeldShift() { set(0); }

private:
    static void set(BYTE state) {
        std::array<BYTE, 256> keys{};
        keys[VK_SHIFT] = keys[VK_LSHIFT] = state;
        SetKeyboardState(keys.data());
    }
};

TEST_F(EditingKeys, ShiftSelectsAndAPlainMoveLetsGo) {
    const auto selected = [](std::wstring_view before, std::wstring_view start, std::wstring_view keys) {
        reset_documents();
        set_text(before);
        execute_menu_macro(MacroText(start));
        {
            const HeldShift shift;
            press(keys);
        }
        type(L"|");
        return text();
    };
    EXPECT_EQ(selected(L"abc def", L"[right]", L"right right"), L"a| def");
    EXPECT_EQ(selected(L"ab\ncd", L"[right]", L"down"), L"a|d");
    EXPECT_EQ(selected(L"ab cd ef", L"[right 3]", L"c-right"), L"ab |ef");
    EXPECT_EQ(selected(L"ab cd", L"[end line]", L"c-left home"), L"|");
    EXPECT_EQ(selected(L"ab\ncd", L"[down][right]", L"c-home"), L"|d");
    EXPECT_EQ(selected(L"ab\ncd", L"[right]", L"c-end"), L"a|");
    // The two ends of the document, although `top` and `bottom` keep the column.
    EXPECT_EQ(after(L"ab\ncd", L"[down][right]", L"c-home"), L"|ab\ncd");
    EXPECT_EQ(after(L"ab\ncd", L"[right]", L"c-end"), L"ab\ncd|");
    EXPECT_EQ(after(L"ab\ncd", L"", L"c-a c-x"), L"|");
    EXPECT_EQ(after(L"ab cd", L"", L"c-right c-right"), L"ab |cd");
    EXPECT_EQ(after(L"ab", L"[right][mark to right]", L"left"), L"a|b");
    EXPECT_EQ(after(L"ab cd", L"", L"a-w a-u a-l a-c"), L"a|b cd\nab cd");
}

TEST_F(EditingKeys, MovesABlockToTheLeftThroughTheProfilesMacro) {
    EXPECT_EQ(after(L"abc\ndef", L"[right 2][mark block][down][mark block][up][begin line]", L"a-m"), L"cab\nf|de");
}

constexpr std::wstring_view kRandomMacros[] = {
    L"'中文'",
    L"'word '",
    L"'𠀀'",
    L"'👨\u200D👩'",
    L"'e\u0301'",
    L"[insert toggle]",
    L"[key backspace]",
    L"[key del]",
    L"[key enter]",
    L"[join]",
    L"[delete line]",
    L"[undelete line]",
    L"[exchange up]",
    L"[exchange down]",
    L"[erase end line]",
    L"[erase begin line]",
    L"[line tab]",
    L"[line backtab]",
    L"[mark line]",
    L"[mark block]",
    L"[mark block]",
    L"[if %CharNdx<=%LineLen][mark char][end]",
    L"[mark to down]",
    L"[mark to right]",
    L"[mark eol]",
    L"[remark]",
    L"[push mark]",
    L"[pop mark]",
    L"[copy mark]",
    L"[move mark]",
    L"[xmove mark]",
    L"[overlay block]",
    L"[interchange mark]",
    L"[delete mark]",
    L"[if %MarkType!=\"LINEMARK\"][fill 😀x][end]",
    L"[capitalize]",
    L"[shift left]",
    L"[shift right]",
    L"[shift up]",
    L"[shift down]",
    L"[shift tab]",
    L"[shift backtab]",
    L"[copy clipboard]",
    L"[cut clipboard]",
    L"[paste]",
};

bool has_half_a_pair(std::wstring_view text) {
    for (int index = 0; index < length_of(text); index += code_point_at(text, index).units)
        if (code_point_at(text, index).units == 1 && (is_high_surrogate(text[index]) || is_low_surrogate(text[index])))
            return true;
    return false;
}

using RandomEditing = EditorTest;

TEST_F(RandomEditing, KeepsCharactersWholeAndUndoesToTheStartAndRedoesToTheEnd) {
    const std::wstring start = L"床前明月光，𠀀𠀁\nplain words here\n\n  😀 mixed 中a文b\n👨\u200D👩e\u0301🇹🇼\n尾";
    std::mt19937 random(20240229);
    for (int round = 0; round < 20; ++round) {
        reset_documents();
        set_text(start);
        run(L"[clear mark][mark char][copy clipboard]");
        Document& document = *gCurrentDocument;
        for (int edit = 0; edit < 150; ++edit) {
            if (random() % 2)
                run(formatted(L"[line %d][column %d]", 1 + random() % document.totalLines, 1 + random() % 14));
            const std::wstring_view macro = kRandomMacros[random() % std::size(kRandomMacros)];
            const std::wstring before = text();
            SCOPED_TRACE(printable(concat(macro, L" on\n", before)));
            document.modified = false;
            gUserActionStart = true;
            run(macro);
            ASSERT_FALSE(has_half_a_pair(text()));
            ASSERT_TRUE(document.modified || text() == before);
            ASSERT_EQ(gLineBuf, line_text(document, document.currentLineNo));
            ASSERT_EQ(char_start(gLineBuf, document.charIndex), document.charIndex);
            ASSERT_TRUE(!*gCurrentMark || gCurrentMark->lastLineNo < document.totalLines);
        }
        const std::wstring end = text();
        while (can_undo())
            ASSERT_EQ(run(L"[undo]"), L"");
        ASSERT_EQ(text(), start);
        while (can_redo())
            ASSERT_EQ(run(L"[redo]"), L"");
        ASSERT_EQ(text(), end);
    }
}

} // namespace
