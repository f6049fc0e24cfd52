// Whatever changes the text of a table cell keeps to that cell: the borders stay where they were, and the other cells
// keep their text.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "edit/drawing/box_chars.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "support/editor_test.h"

#include <algorithm>
#include <array>

namespace {

class CellEdits : public EditorTest {
    const ScopedValue<int> noAutoForm{gAutoForm, 0};
};

constexpr std::wstring_view kTop = L"┌───┬───┐\n";
constexpr std::wstring_view kFirstRow = L"│abcd  │pq    │\n"
                                        L"│efgh  │甲乙  │";
constexpr std::wstring_view kBelow = L"\n├───┼───┤\n"
                                     L"│ijkl  │戊己  │\n"
                                     L"└───┴───┘";

// On the b of the first cell.
constexpr std::wstring_view kIntoCell = L"[down][right][right][form]";

std::wstring table_with(std::wstring_view firstRow) {
    return concat(kTop, firstRow, kBelow);
}

// Each line with every character but the box glyphs blanked, column for column.
std::wstring borders_of(std::wstring_view text) {
    std::wstring borders;
    for (const wchar_t unit : text)
        borders +=
            is_box_char(unit) || unit == L'\n' ? std::wstring(1, unit) : std::wstring(display_width({&unit, 1}), L' ');
    return borders;
}

void press_with_shift(std::wstring_view keys) {
    if (keys.empty())
        return;
    std::array<BYTE, 256> state{};
    state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    SetKeyboardState(state.data());
    EditorTest::press(keys);
    state = {};
    SetKeyboardState(state.data());
}

// Queued, so that a command that reads keys, such as `shift mark`, gets the ones after it.
void press_queued(std::wstring_view keys) {
    for (const std::wstring_view name : split(keys, L' '))
        queue_key(find_key_by_name(name)->code);
    run_queued_keys();
}

struct CellEdit {
    std::wstring macro = {};
    std::wstring_view withShift = {}; // shipped keys, pressed with Shift held
    std::wstring_view keys = {};      // shipped keys
    std::wstring_view typed = {};
    std::wstring_view firstRow = {}; // the table's first row of cells afterwards
    std::wstring_view error = {};    // the reason for refusing the macro
};

TEST_F(CellEdits, EveryChangeOfTextKeepsTheBordersAndTheOtherCells) {
    const std::wstring twoChars = L"[mark char][right][mark char]";
    const std::wstring twoLines = L"[mark char][down][mark char]";
    const std::wstring block = L"[mark block][down][mark block]";
    const CellEdit cases[] = {
        {.typed = L"xy", .firstRow = L"│axybcd│pq    │\n│efgh  │甲乙  │"},
        {.keys = L"del", .firstRow = L"│acd   │pq    │\n│efgh  │甲乙  │"},
        {.keys = L"backspace", .firstRow = L"│bcd   │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[left]", .keys = L"backspace", .firstRow = kFirstRow},
        {.withShift = L"right right", .keys = L"del", .firstRow = L"│ad    │pq    │\n│efgh  │甲乙  │"},
        {.withShift = L"right right", .typed = L"z", .firstRow = L"│azd   │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[replace mode]",
         .withShift = L"right right",
         .typed = L"z",
         .firstRow = L"│azd   │pq    │\n│efgh  │甲乙  │"},
        {.withShift = L"right right", .keys = L"c-x", .firstRow = L"│ad    │pq    │\n│efgh  │甲乙  │"},
        {.withShift = L"right right", .keys = L"c-c right c-v", .firstRow = L"│abcdbc│pq    │\n│efgh  │甲乙  │"},
        // Pasted over a selection, the clipboard's text takes the selection's place.
        {.macro = L"[mark char][right][mark char][copy clipboard][unmark][left]",
         .withShift = L"right",
         .keys = L"c-v",
         .firstRow = L"│abccd │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark char][right][mark char][copy clipboard][unmark][left]",
         .withShift = L"right",
         .keys = L"c-k",
         .firstRow = L"│abccd │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark char][right][mark char][copy clipboard][unmark]",
         .withShift = L"ins",
         .firstRow = L"│abbccd│pq    │\n│efgh  │甲乙  │"},
        {.macro = twoChars, .withShift = L"del", .firstRow = L"│ad    │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark char][right][mark char][copy clipboard][unmark][down]",
         .keys = L"c-v c-v",
         .firstRow = L"│abcd  │pq    │\n│efbcbc│甲乙  │\n│gh    │      │"},
        {.macro = concat(twoChars, L"[delete mark]"), .firstRow = L"│ad    │pq    │\n│efgh  │甲乙  │"},
        {.macro = concat(twoChars, L"[down][copy mark]"), .firstRow = L"│abcd  │pq    │\n│efbcgh│甲乙  │"},
        {.macro = concat(twoChars, L"[down][move mark]"), .firstRow = L"│ad    │pq    │\n│efbcgh│甲乙  │"},
        {.macro = concat(twoChars, L"[down][xmove mark]"), .firstRow = L"│a  d  │pq    │\n│efbc  │甲乙  │"},
        {.macro = concat(twoChars, L"[down][overlay block]"), .firstRow = L"│abcd  │pq    │\n│efbc  │甲乙  │"},
        {.macro = concat(twoChars, L"[xmove mark]"), .firstRow = L"│a bc  │pq    │\n│efgh  │甲乙  │"},
        // From another cell: a block at the cursor's column, a field's lines below the cursor's line.
        {.macro = concat(block, L"[next field][down][copy mark]"),
         .firstRow = L"│abcd  │pq    │\n│efgh  │b甲乙 │\n│      │f     │"},
        // Within a cell's margins the marked lines come as one paragraph, the words of the two lines kept apart.
        {.macro = concat(twoLines, L"[next field][down][copy mark]"),
         .firstRow = L"│abcd  │pq    │\n│efgh  │bcd ef│\n│      │甲乙  │"},
        {.macro = L"[mark line][down][mark line][next field][down][copy mark]",
         .firstRow = L"│abcd  │pq    │\n│efgh  │甲乙  │\n│      │abcd  │\n│      │efgh  │"},
        {.macro = L"[mark line][down][mark line][next field][copy mark]",
         .firstRow = L"│abcd  │pq    │\n│efgh  │abcd  │\n│      │efgh  │\n│      │甲乙  │"},
        {.macro = concat(twoChars, L"[down][interchange mark]"), .firstRow = L"│aghd  │pq    │\n│efbc  │甲乙  │"},
        {.macro = concat(twoLines, L"[right][right][interchange mark]"),
         .firstRow = L"│ah    │pq    │\n│  gbcd│甲乙  │\n│   ef │      │"},
        {.macro = concat(twoLines, L"[fill *]"), .firstRow = L"│a***  │pq    │\n│**gh  │甲乙  │"},
        {.macro = L"[mark block][down][right][mark block][fill *]", .firstRow = L"│a**d  │pq    │\n│e**h  │甲乙  │"},
        {.macro = concat(block, L"[shift right]"), .firstRow = L"│a bcd │pq    │\n│e fgh │甲乙  │"},
        {.macro = concat(block, L"[shift left]"), .firstRow = L"│bcd   │pq    │\n│fgh   │甲乙  │"},
        {.macro = concat(twoLines, L"[shift right]"), .firstRow = L"│ abcd │pq    │\n│ efgh │甲乙  │"},
        {.macro = block, .keys = L"a-t right right esc", .firstRow = L"│a  bcd│pq    │\n│e  fgh│甲乙  │"},
        // Indented past the room for a character two columns wide, the line keeps its text in the cell.
        {.macro = L"[next field][down][mark line][shift tab][shift tab]",
         .firstRow = L"│abcd  │pq    │\n│efgh  │    甲│\n│      │乙    │"},
        {.macro = L"[next field][mark line][down][mark line][shift right][shift tab]",
         .firstRow = L"│abcd  │    pq│\n│efgh  │    甲│\n│      │    乙│"},
        {.macro = twoLines, .keys = L"a-t right right esc", .firstRow = L"│  abcd│pq    │\n│  efgh│甲乙  │"},
        {.macro = L"[adjust A]", .firstRow = L"│ abcd │pq    │\n│ efgh │甲乙  │"},
        {.macro = L"[adjust B]", .firstRow = L"│ abcd │pq    │\n│ efgh │甲乙  │"},
        {.macro = L"[adjust C]", .firstRow = L"│abcd  │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[reflow]", .firstRow = kFirstRow},
        // The cell's edges are the margins; a text put right of its region ends at the region's end.
        {.macro = L"[mark line][adjust 2]", .firstRow = L"│  abcd│pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark line][adjust 3]", .firstRow = L"│  abcd│pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark line][right][adjust 7]", .firstRow = L"│  abcd│pq    │\n│efgh  │甲乙  │"},
        {.macro = concat(twoChars, L"[right][right][adjust 8]"), .firstRow = kFirstRow},
        {.macro = concat(twoLines, L"[uppercase]"), .firstRow = L"│aBCD  │pq    │\n│EFgh  │甲乙  │"},
        {.macro = concat(twoLines, L"[capitalize]"), .firstRow = L"│aBcd  │pq    │\n│Efgh  │甲乙  │"},
        {.macro = L"[mark line][delete mark]", .firstRow = L"│      │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark line][down][mark line][fill *]", .firstRow = L"│******│pq    │\n│******│甲乙  │"},
        {.macro = L"[mark line][uppercase]", .firstRow = L"│ABCD  │pq    │\n│efgh  │甲乙  │"},
        // Just past the field's right edge, typing goes on at the start of the field's next line, or of a new one.
        {.macro = L"[end line][right][right][right]", .typed = L"xy", .firstRow = L"│abcd  │pq    │\n│xyefgh│甲乙  │"},
        {.macro = L"[down][end line][right][right][right]",
         .typed = L"xy",
         .firstRow = L"│abcd  │pq    │\n│efgh  │甲乙  │\n│xy    │      │"},
        // A line break opens a line of the cell below the cursor's, and the table grows by one.
        {.typed = L"\r", .firstRow = L"│abcd  │pq    │\n│      │甲乙  │\n│efgh  │      │"},
        // Typed on the cell's left border, the character goes into the cell.
        {.macro = L"[column 1]", .typed = L"x", .firstRow = L"│xabcd │pq    │\n│efgh  │甲乙  │"},
        {.macro = concat(block, L"[shift down]"), .firstRow = L"│a cd  │pq    │\n│ebgh  │甲乙  │"},
        {.macro = concat(block, L"[shift up]"), .firstRow = L"│afcd  │pq    │\n│e gh  │甲乙  │"},
        {.macro = concat(block, L"[delete mark]"), .firstRow = L"│acd   │pq    │\n│egh   │甲乙  │"},
        // What the pasted text pushes out of the cell's line goes on into the next, filled as reflow fills it.
        {.macro = L"[mark line][copy clipboard][next field][paste clipboard]",
         .firstRow = L"│abcd  │abcd  │\n│efgh  │pq 甲 │\n│      │乙    │"},
        {.macro = concat(block, L"[copy clipboard][next field][paste clipboard]"),
         .firstRow = L"│abcd  │bpq   │\n│efgh  │f甲乙 │"},
        {.macro = concat(block, L"[next field][move mark]"), .firstRow = L"│acd   │bpq   │\n│egh   │f甲乙 │"},
        {.macro = concat(block, L"[next field][overlay block]"), .firstRow = L"│abcd  │bq    │\n│efgh  │f 乙  │"},
        // One column of the cell at the cursor holds half of a character two columns wide.
        {.macro = concat(block, L"[next field][interchange mark]"),
         .firstRow = kFirstRow,
         .error = L"Form/ExchangeMovesBorder"},
        // Marked to the end of the line, a cell's text is marked to the end of the text in the cell.
        {.macro = L"[mark eol][fill *]", .firstRow = L"│a***  │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark eol][uppercase]", .firstRow = L"│aBCD  │pq    │\n│efgh  │甲乙  │"},
        {.macro = L"[mark eol][down][copy mark]", .firstRow = L"│abcd  │pq    │\n│ebcdfg│甲乙  │\n│h     │      │"},
        {.macro = L"[mark word][delete mark]", .firstRow = L"│      │pq    │\n│efgh  │甲乙  │"},
        // Selected down to the next line, the text closes up at the seam, where typing goes on.
        {.withShift = L"down", .keys = L"del", .firstRow = L"│afgh  │pq    │\n│      │甲乙  │"},
        {.withShift = L"down", .typed = L"z", .firstRow = L"│azfgh │pq    │\n│      │甲乙  │"},
        // Down to the start of the cell's next line: the selection ends with the line break.
        {.macro = L"[left]", .withShift = L"down", .keys = L"del", .firstRow = L"│efgh  │pq    │\n│      │甲乙  │"},
        {.macro = L"[next field]",
         .withShift = L"down",
         .typed = L"z",
         .firstRow = L"│abcd  │z甲乙 │\n│efgh  │      │"},
        // Selected from a cell onto a border, where form mode ends: nothing is deleted.
        {.macro = L"[down]", .withShift = L"down", .keys = L"del", .firstRow = kFirstRow},
        {.macro = L"[down]", .withShift = L"down", .keys = L"c-x", .firstRow = kFirstRow},
        // Exchanged with another cell: as wide a piece within the cell at the cursor, never a border.
        {.macro = concat(twoChars, L"[next field][right][right][right][right][interchange mark]"),
         .firstRow = L"│a  d  │pq  bc│\n│efgh  │甲乙  │"},
        {.macro = concat(twoChars, L"[next field][right][right][right][right][right][interchange mark]"),
         .firstRow = kFirstRow,
         .error = L"Form/ExchangeMovesBorder"},
    };
    const std::wstring before = table_with(kFirstRow);
    for (const CellEdit& edit : cases) {
        SCOPED_TRACE(printable(concat(edit.macro, L" ", edit.withShift, L" / ", edit.keys, L" ", edit.typed)));
        gTypingMode = TypingMode::Insert;
        set_text(before);
        run(L"[clear mark]");
        ASSERT_EQ(run(kIntoCell), L"");
        EXPECT_EQ(run(edit.macro), edit.error);
        press_with_shift(edit.withShift);
        if (!edit.keys.empty())
            press_queued(edit.keys);
        type(edit.typed);
        const std::wstring after = text();
        if (std::ranges::count(after, L'\n') == std::ranges::count(before, L'\n')) {
            EXPECT_EQ(printable(borders_of(after)), printable(borders_of(before)));
        }
        EXPECT_EQ(printable(after), printable(table_with(edit.firstRow)));
    }
}

// Copied or cut, a cell's text comes without the borders and the cells beside it.
TEST_F(CellEdits, TheClipboardTakesOnlyTheCellsText) {
    for (const std::wstring_view key : {L"c-c", L"c-x"}) {
        SCOPED_TRACE(printable(key));
        set_text(table_with(kFirstRow));
        run(L"[clear mark]");
        ASSERT_EQ(run(kIntoCell), L"");
        press_with_shift(L"down");
        press(key);
        EXPECT_FALSE(contains(value(L"%Clipboard"), L'│')) << printable(value(L"%Clipboard"));
        EXPECT_TRUE(value(L"%Clipboard").starts_with(L"bcd")) << printable(value(L"%Clipboard"));
    }
}

// A first row of cells three lines high above a row one line high.
constexpr std::wstring_view kTallTop = L"┌───┬───┐\n";
constexpr std::wstring_view kTallRows = L"│abcd  │pq    │\n"
                                        L"│efgh  │甲乙  │\n"
                                        L"│ijkl  │      │\n"
                                        L"├───┼───┤\n"
                                        L"│mnop  │戊己  │\n";
constexpr std::wstring_view kTallBottom = L"└───┴───┘";

// On the b, the f or the j of the first cell; at the start of the cell below it, the only line there, where the
// entry into form mode puts the cursor.
constexpr std::wstring_view kOnFirst = L"[down][right][right][form]";
constexpr std::wstring_view kOnMiddle = L"[down][down][right][right][form]";
constexpr std::wstring_view kOnLast = L"[down][down][down][right][right][form]";
constexpr std::wstring_view kOnOnly = L"[down][down][down][down][down][right][right][form]";
// On the left border of the middle line, out of form mode; with AUTOFORM on, as shipped, the first step into the
// cell enters it.
constexpr std::wstring_view kOnBorder = L"[down][down][set autoform on]";

struct LineEdit {
    std::wstring_view onLine;
    std::wstring_view keys;  // shipped keys
    std::wstring_view after; // the table's lines between its top and its bottom line afterwards
};

// The line commands of the shipped keys, on the first, a middle and the last line of a cell of three lines, and on
// the only line of a cell.
TEST_F(CellEdits, LineCommandsKeepToTheCell) {
    const LineEdit cases[] = {
        // Joined within the cell's width: what does not fit stays on the next line.
        {kOnFirst, L"c-j", L"│abcdef│pq    │\n│gh    │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnMiddle, L"c-j", L"│abcd  │pq    │\n│efghij│甲乙  │\n│kl    │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"c-j", kTallRows},
        {kOnOnly, L"c-j", kTallRows},
        {kOnFirst, L"a-del", L"│efgh  │pq    │\n│ijkl  │甲乙  │\n│      │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnMiddle, L"a-del", L"│abcd  │pq    │\n│ijkl  │甲乙  │\n│      │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"a-del", L"│abcd  │pq    │\n│efgh  │甲乙  │\n│      │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-del", L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│      │戊己  │\n"},
        // Taken back above the line that the cursor went to.
        {kOnFirst, L"a-del a-z", kTallRows},
        {kOnLast, L"a-del a-z", L"│abcd  │pq    │\n│ijkl  │甲乙  │\n│efgh  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-del a-z", kTallRows},
        {kOnFirst, L"a-home", L"│bcd   │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"a-home", L"│abcd  │pq    │\n│efgh  │甲乙  │\n│jkl   │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-home", kTallRows},
        {kOnFirst, L"a-end", L"│a     │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-end", L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│      │戊己  │\n"},
        // A new line in a cell grows its row by one line.
        {kOnFirst, L"a-ins",
         L"│abcd  │pq    │\n│      │甲乙  │\n│efgh  │      │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"a-ins",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n│      │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-ins",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n│      │      │\n"},
        {kOnFirst, L"enter",
         L"│a     │pq    │\n│bcd   │甲乙  │\n│efgh  │      │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"enter",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│i     │      │\n│jkl   │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"enter",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│      │戊己  │\n│mnop  │      │\n"},
        // Lines change places within the cell only; there is none above its first or below its last.
        {kOnFirst, L"a-pgup", kTallRows},
        {kOnMiddle, L"a-pgup", L"│efgh  │pq    │\n│abcd  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnMiddle, L"a-pgdn", L"│abcd  │pq    │\n│ijkl  │甲乙  │\n│efgh  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnLast, L"a-pgdn", kTallRows},
        {kOnOnly, L"a-pgdn", kTallRows},
        {kOnOnly, L"a-pgup", kTallRows},
        // Four blanks in front wrap the line within the cell.
        {kOnMiddle, L"c-rbracket",
         L"│abcd  │pq    │\n│    ef│甲乙  │\n│gh    │      │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"c-rbracket",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│    mn│戊己  │\n│op    │      │\n"},
        {kOnMiddle, L"c-rbracket c-lbracket",
         L"│abcd  │pq    │\n│ef    │甲乙  │\n│gh    │      │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnMiddle, L"a-l c-c a-u c-k",
         L"│abcd  │pq    │\n│eefgh │甲乙  │\n│fgh   │      │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-l c-c a-u c-k",
         L"│abcd  │pq    │\n│efgh  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n│mnop  │      │\n"},
        {kOnMiddle, L"a-l a-equals",
         L"│abcd  │pq    │\n│EFGH  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnOnly, L"a-l a-equals a-minus", kTallRows},
        {kOnLast, L"a-l a-0", L"│abcd  │pq    │\n│efgh  │甲乙  │\n│Ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnBorder, L"right c-j", L"│abcd  │pq    │\n│efghij│甲乙  │\n│kl    │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
        {kOnBorder, L"right a-pgup",
         L"│efgh  │pq    │\n│abcd  │甲乙  │\n│ijkl  │      │\n├───┼───┤\n│mnop  │戊己  │\n"},
    };
    gTypingMode = TypingMode::Insert;
    const std::wstring before = concat(kTallTop, kTallRows, kTallBottom);
    for (const LineEdit& edit : cases) {
        SCOPED_TRACE(printable(concat(edit.onLine, L" / ", edit.keys)));
        set_text(before);
        run(L"[clear mark][set autoform off]");
        ASSERT_EQ(run(edit.onLine), L"");
        press_queued(edit.keys);
        const std::wstring after = text();
        if (std::ranges::count(after, L'\n') == std::ranges::count(before, L'\n')) {
            EXPECT_EQ(printable(borders_of(after)), printable(borders_of(before)));
        }
        EXPECT_EQ(printable(after), printable(concat(kTallTop, edit.after, kTallBottom)));
    }
}

} // namespace
