#include "aids/ime/native_mode.h"
#include "edit/drawing/box_chars.h"
#include "edit/marks/mark.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/keys_test.h"

namespace {

using DrawMode = KeysTest;

constexpr KeyCode kKeyCtrlO = 0x180F;
constexpr KeyCode kKeyCtrlI = 0x1709;

// Runs `draw` on keys that wait for it, as typed ahead.
std::wstring draw_with(std::initializer_list<KeyCode> keys) {
    for (const KeyCode key : keys)
        queue_key(key);
    queue_key(kKeyEsc);
    return DrawMode::run(L"[draw]");
}

TEST_F(DrawMode, ArrowsDrawAndTheOppositeArrowStepsBackWithoutDrawing) {
    const ScopedValue set(gBorderType, 0);
    set_text(L"");
    EXPECT_EQ(draw_with({kKeyRight, kKeyRight, kKeyDown}), L"");
    EXPECT_EQ(text(), L"──┐\n");

    set_text(L"\n\n");
    run(L"[down]");
    draw_with({kKeyDown, kKeyUp, kKeyUp});
    EXPECT_EQ(text(), L"\n│\n");
    run(L"[down]");
    draw_with({kKeyDown, kKeyUp, kKeyUp, kKeyUp});
    EXPECT_EQ(text(), L"│\n│\n");
}

TEST_F(DrawMode, ADoubleLineAcrossASingleOneThenErasedWithZero) {
    const ScopedValue set(gBorderType, 0);
    set_text(L"  │\n  │\n  │");
    run(L"[down][set border 2]");
    draw_with({kKeyRight, kKeyRight});
    EXPECT_EQ(text(), L"  │\n═╪\n  │");
    draw_with({L'0', kKeyLeft, kKeyLeft, kKeyLeft});
    EXPECT_EQ(text(), L"  │\n\u3000│\n  │");
    EXPECT_EQ(gBorderType, 1);
    EXPECT_EQ(value(L"%InDrawGrid"), L"0");
}

// Keypad * takes the current set for the rest of the mode, but erasing is no set to keep.
TEST_F(DrawMode, LeavingKeepsTheDrawingSet) {
    const ScopedValue set(gBorderType, 3);
    set_text(L"");
    draw_with({L'0', kKeyPadStar});
    EXPECT_EQ(gBorderType, 3);
    draw_with({L'0', L'0', kKeyRight});
    EXPECT_EQ(text(), L"─");
    EXPECT_EQ(gBorderType, 3);
}

TEST_F(DrawMode, KeysFrameAMarkAndMoveWithoutDrawing) {
    const ScopedValue set(gBorderType, 0);
    set_text(L"\n\n");
    draw_with({kKeyAltB, L'2', L'2', L'6', L'6', L'6', L'6', L'6', L'6', L'6', L'6', kKeyAltB, kKeyCtrlO, L'x'});
    EXPECT_EQ(text(), L"┌───┐\n│      │\n└───┘");
    EXPECT_FALSE(*gCurrentMark);
    EXPECT_EQ(beeps, 0);
}

TEST_F(DrawMode, EndDrawOutsideTheModeAndFormModeLeaveTheTextAlone) {
    const ScopedValue set(gBorderType, 0);
    set_text(L"");
    EXPECT_EQ(run(L"[end draw]"), L"");
    draw_with({kKeyRight});
    EXPECT_EQ(text(), L"─");

    set_text(L"甲");
    gCurrentDocument->formMode = true;
    EXPECT_EQ(run(L"[draw][draw vline]"), L"");
    gCurrentDocument->formMode = false;
    EXPECT_EQ(text(), L"甲");
    EXPECT_EQ(beeps, 2);
}

// The keys are letters and digits, so the input method leaves Chinese while they are read.
TEST_F(DrawMode, TheTableKeysRunTheProfilesMacrosInEnglishInput) {
    static std::optional<DWORD> mode;
    mode = 1;
    const ScopedValue<InputModeCompartment> compartment(gInputModeCompartment,
                                                        {[] { return mode; }, [](DWORD value) { mode = value; }});
    set_text(L"");
    run(L"[def AddColumn=[%@seen='%@seen column %InputChinese']][def AddRow=[%@seen='%@seen row']][%@seen='']");
    draw_with({L'i', kKeyCtrlI});
    EXPECT_EQ(value(L"%@seen"), L" column 0 row");
    EXPECT_EQ(mode, 1u);
}

TEST_F(DrawMode, ALineAcrossATableStopsAtTheFirstLineAndGoesOnOnlyWhenDrawnAgainAtOnce) {
    const std::wstring table = L"┌───┐\n│      │\n├───┤\n│      │\n└───┘";
    const std::wstring once = L"┌─┬─┐\n│  │  │\n├─┴─┤\n│      │\n└───┘";
    const std::wstring twice = L"┌─┬─┐\n│  │  │\n├─┼─┤\n│  │  │\n└─┴─┘";
    check_edits({
        {table, L"[column 5][draw vline]", once},
        {table, L"[column 5][draw vline][down][draw vline]", once},
        {table, L"[down][draw hline]", L"┌───┐\n├───┤\n├───┤\n│      │\n└───┘"},
    });
    set_text(table);
    run(L"[column 5][draw vline]");
    run(L"[draw vline]");
    EXPECT_EQ(text(), twice);
    // Back where the key was pressed.
    EXPECT_EQ(gCurrentDocument->column, 4);
    EXPECT_EQ(gCurrentDocument->currentLineNo, 0);

    // Another key in between, and the line starts afresh.
    set_text(table);
    run(L"[column 5][draw vline]");
    {
        const ScopedValue previous(gPreviousKey, KeyCode{L'x'});
        const ScopedValue current(gCurrentKey, KeyCode{L'v'});
        run(L"[draw vline]");
    }
    EXPECT_EQ(text(), once);
}

TEST_F(DrawMode, ABoxFramesTheMarkWithAnEvenWidth) {
    const ScopedValue set(gBorderType, 0);
    const std::wstring framed = L"┌───┐\n│      │\n└───┘";
    check_edits({
        {L"\n\n", L"[column 1][mark block][down 2][column 9][mark block][draw box]", framed},
        {L"\n\n", L"[column 1][mark block][down 2][column 10][mark block][draw box]", framed},
        {framed, L"[column 1][mark block][down 2][column 10][mark block][erase box]",
         L"\u3000\u3000\u3000\u3000\u3000\n\u3000      \u3000\n\u3000\u3000\u3000\u3000\u3000"},
        {L"\n\n", L"[draw box]", L"\n\n", L"Mark/RequireBlock"},
        {L"\n\n", L"[column 1][mark block][down 2][column 5][mark block][draw box]", L"\n\n", L"Mark/RangeNotEnough"},
        {L"\n\n", L"[column 1][mark block][column 9][mark block][draw box]", L"\n\n", L"Mark/RangeNotEnough"},
    });
}

} // namespace

namespace {

using DrawLines = EditorTest;

TEST_F(DrawLines, ALineAlongAMarkDrawsEveryLineOfItAndTheCursorKeepsItsColumn) {
    const ScopedValue set(gBorderType, 0);
    set_text(L"\n\n\n");
    EXPECT_EQ(run(L"[column 3][mark block][down 2][mark block][draw vline]"), L"");
    EXPECT_EQ(printable(text()), printable(L"  │\n  │\n  │\n"));
    set_text(L"ab      cd");
    EXPECT_EQ(run(L"[unmark][column 3][mark block][column 8][mark block][column 10][draw hline]"), L"");
    EXPECT_EQ(printable(text()), printable(L"ab───cd"));
    EXPECT_EQ(value(L"%Column"), L"10");
}

} // namespace
