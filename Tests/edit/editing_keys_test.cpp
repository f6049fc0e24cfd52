// The editing keys of QX.PRO.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "edit/marks/mark.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "support/editor_test.h"

#include <array>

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

TEST_F(EditingKeys, InReplaceModeTheFirstCharacterTakesTheSelectionsPlace) {
    const ScopedValue replacing(gTypingMode, TypingMode::Replace);
    constexpr wchar_t kSelect[] = L"[right][mark to right][mark to right]";
    EXPECT_EQ(after(L"abcd", kSelect, L""), L"a|d");
    EXPECT_EQ(after(L"abcd", kSelect, L"x"), L"ax|");

    set_text(L"abcd");
    execute_menu_macro(MacroText(concat(L"[unmark]", kSelect)));
    for (const wchar_t unit : std::wstring_view(L"𠀀"))
        execute_ime_char(unit);
    EXPECT_EQ(text(), L"a𠀀d");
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

} // namespace
