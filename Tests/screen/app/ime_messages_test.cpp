#include "screen/app/ime_messages.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/columns.h"
#include "docstore/model/lines.h"
#include "edit/undo/undo.h"
#include "macro/interpreter/definitions.h"
#include "macro/interpreter/timed_macros.h"
#include "macro/keys/dispatch.h"
#include "screen/cells/cell_metrics.h"
#include "screen/cells/fonts.h"
#include "screen/paint/pane_caret.h"
#include "screen/screen_test.h"
#include "screen/services.h"

#include <imm.h>

namespace {

// What the input method holds for the next composition message.
ImeComposition gHeld;
bool gCompleted = false;

bool fake_composition(HWND, LPARAM changes, ImeComposition& composition) {
    if (changes & GCS_COMPSTR)
        composition.text = gHeld.text;
    if (changes & GCS_RESULTSTR)
        composition.result = gHeld.result;
    composition.cursorPos = gHeld.cursorPos;
    gImeCompositionOpen = true;
    return !composition.text.empty() || !composition.result.empty();
}

class ImeMessages : public ScreenTest {
protected:
    ImeMessages() {
        gHeld = {};
        gCompleted = false;
        set_text(L"甲乙");
        run(L"[right]");
    }

    static LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(gMainWindow, message, wParam, lParam);
    }

    static LRESULT compose(std::wstring_view text, std::wstring_view result = {}, int cursor = -1) {
        gHeld = {.text = std::wstring(text), .result = std::wstring(result), .cursorPos = cursor};
        // An empty composition with no result is a cancelled one: its string changed to nothing.
        LPARAM changes = GCS_CURSORPOS;
        changes |= text.empty() && !result.empty() ? 0 : GCS_COMPSTR;
        changes |= result.empty() ? 0 : GCS_RESULTSTR;
        return send(WM_IME_COMPOSITION, 0, changes);
    }

    static void type_result(std::wstring_view result) {
        for (const wchar_t unit : result)
            send(WM_IME_CHAR, unit);
    }

    static bool modified() { return gCurrentDocument->modified; }

    const ScopedValue<decltype(gGetImeComposition)> fake_{gGetImeComposition, fake_composition};
    const ScopedValue<decltype(gCompleteImeComposition)> complete_{gCompleteImeComposition,
                                                                   [](HWND) { gCompleted = true; }};
    const ScopedValue<bool> inline_{gTrueInline, true};
};

TEST_F(ImeMessages, ACompositionStandsInTheLineUntilItIsCancelledOrCommitted) {
    send(WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(compose(L"ㄅ"), 0);
    EXPECT_TRUE(gImeComposing);
    compose(L"ㄅㄚ");
    EXPECT_EQ(text(), L"甲ㄅㄚ乙");
    EXPECT_FALSE(modified()); // the composition is no edit
    EXPECT_EQ(value(L"%CharNdx"), L"4");
    compose(L"ㄅㄚ", {}, 1);
    EXPECT_EQ(value(L"%CharNdx"), L"3");
    // A message of the cursor alone moves the cursor in the composition and leaves the rest.
    gHeld.cursorPos = 2;
    EXPECT_EQ(send(WM_IME_COMPOSITION, 0, GCS_CURSORPOS), 0);
    EXPECT_EQ(text(), L"甲ㄅㄚ乙");
    EXPECT_EQ(value(L"%CharNdx"), L"4");
    EXPECT_TRUE(gImeComposing);

    compose({}); // cancelled
    send(WM_IME_ENDCOMPOSITION);
    EXPECT_EQ(text(), L"甲乙");
    EXPECT_EQ(value(L"%CharNdx"), L"2");
    EXPECT_FALSE(modified());
    EXPECT_FALSE(gImeComposing);

    gUserActionStart = true;
    run(L"'x'");
    for (const wchar_t* const character : {L"八", L"九"}) {
        gUserActionStart = true;
        send(WM_IME_STARTCOMPOSITION);
        compose(character);
        compose({}, character); // finished: the result follows as characters
        type_result(character);
        send(WM_IME_ENDCOMPOSITION);
    }
    EXPECT_EQ(text(), L"甲x八九乙");
    EXPECT_TRUE(modified());
    // Showing a composition takes nothing from the steps made before it.
    for (const std::wstring_view before : {L"甲x八乙", L"甲x乙", L"甲乙"}) {
        gUserActionStart = true;
        run(L"[undo]");
        EXPECT_EQ(text(), before);
    }
    EXPECT_FALSE(modified());
}

TEST_F(ImeMessages, PastTheEndOfTheLineTheCompositionStandsAtTheCursor) {
    run(L"[right 5]"); // three columns past the end
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    EXPECT_EQ(text(), L"甲乙   ㄅ");
    compose({});
    EXPECT_EQ(text(), L"甲乙");
    EXPECT_EQ(value(L"%CharNdx"), L"6");
    EXPECT_FALSE(modified());

    send(WM_IME_STARTCOMPOSITION);
    compose(L"八");
    compose({}, L"八");
    type_result(L"八");
    EXPECT_EQ(text(), L"甲乙   八");
}

TEST_F(ImeMessages, AResultThatComesWithTheNextCompositionIsTypedFirst) {
    send(WM_IME_STARTCOMPOSITION);
    compose(L"八");
    EXPECT_EQ(compose(L"ㄅ", L"八"), 0); // the system must not send it again
    EXPECT_EQ(text(), L"甲八ㄅ乙");
    compose({});
    EXPECT_EQ(text(), L"甲八乙");

    // A commit that also reports the composition string as changed, to nothing.
    send(WM_IME_STARTCOMPOSITION);
    compose(L"九");
    gHeld = {.result = L"九"};
    send(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_RESULTSTR);
    EXPECT_EQ(text(), L"甲八九乙");
    EXPECT_FALSE(gImeComposing);

    // In replace mode the composition is shown inserted, and only the result overwrites.
    run(L"[replace mode]");
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄊ");
    EXPECT_EQ(text(), L"甲八九ㄊ乙");
    compose({}, L"十");
    type_result(L"十");
    EXPECT_EQ(text(), L"甲八九十");
}

TEST_F(ImeMessages, LosingTheFocusTakesTheCompositionOut) {
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    EXPECT_EQ(text(), L"甲ㄅ乙");
    send(WM_KILLFOCUS);
    pump_messages(); // the end of the composition is posted
    EXPECT_EQ(text(), L"甲乙");
    EXPECT_FALSE(modified());

    // A character that arrives while composing takes the place of the composition, also as a plain WM_CHAR.
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    type_result(L"丙");
    EXPECT_EQ(text(), L"甲丙乙");
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    send(WM_CHAR, L'x');
    EXPECT_EQ(text(), L"甲丙x乙");
    EXPECT_FALSE(gImeComposing);

    // The input method may go on composing after such a character, on another line by then.
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    send(WM_CHAR, L'\r');
    compose(L"ㄆ");
    compose({});
    EXPECT_EQ(text(), L"甲丙x\n乙");

    // A menu item, or a click, that moves the cursor while composing.
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄇ");
    execute_menu_macro(MacroText(L"[up]"));
    compose({});
    EXPECT_EQ(text(), L"甲丙x\n乙");
}

// The wheel and a click finish the composition instead of scrolling or placing the cursor, also after the message
// that showed it.
TEST_F(ImeMessages, TheWheelAndAClickCompleteTheComposition) {
    const std::pair<HWND*, UINT> inputs[] = {
        {&gMainWindow, WM_MOUSEWHEEL}, {&gEditWindow, WM_LBUTTONDOWN}, {&gEditWindow, WM_LBUTTONDBLCLK}};
    for (const auto& [window, message] : inputs) {
        SCOPED_TRACE(message);
        gCompleted = false;
        send(WM_IME_STARTCOMPOSITION);
        compose(L"ㄅ");
        ASSERT_FALSE(gImeCompositionOpen);
        SendMessageW(*window, message, message == WM_MOUSEWHEEL ? MAKEWPARAM(0, WHEEL_DELTA) : MK_LBUTTON,
                     MAKELPARAM(1, 1));
        SendMessageW(gEditWindow, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        pump_messages();
        EXPECT_TRUE(gCompleted);
        EXPECT_EQ(value(L"%CharNdx"), L"3");
        compose({});
        send(WM_IME_ENDCOMPOSITION);
        EXPECT_EQ(text(), L"甲乙");
        run(L"[top][begin line][right]");
    }
}

// Past the right margin while typing reflows, or past the pane's edge under soft wrap, the composition goes on at the
// start of the next row, marked, and the caret follows it; the row below is back once the composition ends.
TEST_F(ImeMessages, ACompositionPastTheRightEdgeGoesOnAtTheStartOfTheNextRow) {
    const ScopeExit reset([this] { run(L"[set autoreflow off][set margins off][set screenreflow off]"); });
    constexpr std::wstring_view kReflowAt10 = L"[set margins 1 10][set margins on][set autoreflow on]";
    const struct {
        std::wstring_view settings;
        std::wstring text; // the cursor goes to the end of the first line
        int cursor;        // the composition's own, -1 at its end
        std::wstring rows; // the first two
        std::wstring marked;
        std::pair<long, long> caret;
    } cases[] = {
        {kReflowAt10, L"甲乙丙丁\n戊己", -1, L"甲乙丙丁ㄅ\nㄆ己", L"....ㄅ\nㄆ", {2, 1}},
        {kReflowAt10, L"甲乙丙丁\n戊己", 1, L"甲乙丙丁ㄅ\nㄆ己", L"....ㄅ\nㄆ", {0, 1}},
        {L"[set margins 1 9][set margins on][set autoreflow on]",
         L"甲乙丙丁\n戊己",
         -1,
         L"甲乙丙丁\nㄅㄆ",
         L"\nㄅㄆ",
         {4, 1}},
        {L"[set margins 1 10][set margins on]", L"甲乙丙丁\n戊己", -1, L"甲乙丙丁ㄅㄆ\n戊己", L"....ㄅㄆ\n", {12, 0}},
        {L"[set screenreflow on]", L"甲乙丙丁戊己庚辛\nxyz", -1, L"甲乙丙丁戊己庚辛ㄅ\nㄆz", L"........ㄅ\nㄆ", {2, 1}},
        {L"[set screenreflow 11]", L"甲乙丙丁\nxyzw", -1, L"甲乙丙丁ㄅ\nㄆzw", L"....ㄅ\nㄆ", {2, 1}},
    };
    const auto shown = [] {
        const Frame shown = frame();
        return row_text(shown.rows[0]) + L"\n" + row_text(shown.rows[1]);
    };
    const auto caret = [] {
        const std::optional<RECT> place = caret_rectangle(frame());
        return place ? std::pair(place->left / column_width(), place->bottom / row_pitch() - 1) : std::pair(-1L, -1L);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(concat(c.settings, c.text)));
        run(c.settings);
        set_text(c.text);
        run(L"[top][end line]");
        send(WM_IME_STARTCOMPOSITION);
        compose(L"ㄅㄆ", {}, c.cursor);
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(picked([](const ScreenCell& cell) { return (cell.highlights & kMarked) != 0; }), c.marked);
        EXPECT_EQ(caret(), c.caret);
        EXPECT_EQ(gCurrentDocument->firstShownColumn, 0);
        compose({});
        send(WM_IME_ENDCOMPOSITION);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(caret(), std::pair(static_cast<long>(display_width(c.text.substr(0, c.text.find(L'\n')))), 0L));
        run(L"[set autoreflow off][set margins off][set screenreflow off]");
    }
}

// Once the candidates open, the system shows them and a click or the wheel acts as ever: what it runs, or the loss of
// the focus, takes the composition out of the line first, and the next composition begins at the cursor.
TEST_F(ImeMessages, OnceTheCandidatesOpenAClickOrTheWheelActsAgain) {
    const struct {
        HWND* window;
        UINT message;
        const wchar_t* index; // of the cursor afterwards
    } inputs[] = {
        {&gEditWindow, WM_LBUTTONDOWN, L"1"}, {&gMainWindow, WM_MOUSEWHEEL, L"2"}, {&gMainWindow, WM_KILLFOCUS, L"2"}};
    for (const auto& [window, message, index] : inputs) {
        SCOPED_TRACE(message);
        run(L"[top][begin line][right]");
        gCompleted = false;
        send(WM_IME_STARTCOMPOSITION);
        compose(L"ㄅ");
        EXPECT_TRUE(on_ime_message(gMainWindow, WM_IME_NOTIFY, IMN_CHANGECANDIDATE, 0)); // answered while composing
        EXPECT_FALSE(on_ime_message(gMainWindow, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0));
        EXPECT_FALSE(gImeComposing);
        EXPECT_EQ(text(), L"甲ㄅ乙");
        SendMessageW(*window, message, message == WM_MOUSEWHEEL ? MAKEWPARAM(0, WHEEL_DELTA) : MK_LBUTTON,
                     MAKELPARAM(1, 1));
        if (message == WM_LBUTTONDOWN)
            SendMessageW(gEditWindow, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        pump_messages();
        EXPECT_FALSE(gCompleted);
        EXPECT_EQ(text(), L"甲乙");
        EXPECT_FALSE(modified());
        EXPECT_EQ(value(L"%CharNdx"), index);
        compose(L"ㄆ");
        compose({}, L"ㄆ");
        type_result(L"ㄆ");
        send(WM_IME_ENDCOMPOSITION);
        EXPECT_EQ(text(), message == WM_LBUTTONDOWN ? L"ㄆ甲乙" : L"甲ㄆ乙");
        set_text(L"甲乙");
    }

    // A candidate chosen there may come as a character alone: it takes the composition's place.
    run(L"[right]");
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    send(WM_IME_NOTIFY, IMN_OPENCANDIDATE);
    type_result(L"八");
    EXPECT_EQ(text(), L"甲八乙");
}

// A timed macro that moves the cursor to another line finds the composition finished and out of the line, and the
// input method's next messages leave both lines as they were.
TEST_F(ImeMessages, ATimedMacroFindsTheCompositionFinished) {
    set_text(L"甲乙\n丙");
    run(L"[right][def *T1=[down]]");
    const ScopeExit undefine([this] { run(L"[def *T1=]"); });
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    run_due_timed_macros(gTimedMacros.front().dueTick);
    EXPECT_TRUE(gCompleted);
    EXPECT_FALSE(gImeComposing);
    EXPECT_EQ(text(), L"甲乙\n丙");
    EXPECT_EQ(value(L"%Line"), L"2");
    compose(L"ㄆ");
    compose({});
    send(WM_IME_ENDCOMPOSITION);
    EXPECT_EQ(text(), L"甲乙\n丙");
    EXPECT_FALSE(modified());
}

// What moves the cursor without a key, such as the scroll bar, leaves the composition where it stands: it still goes
// from that line when it ends, and only from there.
TEST_F(ImeMessages, ACompositionLeavesItsLineAlsoWhenTheCursorIsElsewhere) {
    for (const WPARAM request : {SB_BOTTOM, SB_PAGEDOWN, SB_LINEDOWN}) {
        SCOPED_TRACE(request);
        set_text(L"甲乙\n一\n二\n三\n四\n五\n六\n七");
        run(L"[right]");
        send(WM_IME_STARTCOMPOSITION);
        compose(L"ㄅ");
        send(WM_VSCROLL, request);
        ASSERT_NE(value(L"%Line"), L"1");
        compose(L"ㄅㄆ"); // begins afresh at the cursor
        EXPECT_EQ(printable(line_text(*gCurrentDocument, 0)), printable(L"甲乙"));
        const Document& document = *gCurrentDocument;
        EXPECT_NE(line_text(*gCurrentDocument, document.currentLineNo).find(L"ㄅㄆ"), std::wstring_view::npos);
        compose({});
        send(WM_IME_ENDCOMPOSITION);
        EXPECT_EQ(text(), L"甲乙\n一\n二\n三\n四\n五\n六\n七");
        EXPECT_FALSE(modified());
    }

    // A new layout wraps the rows again under soft wrap; the composition leaves first, and whole.
    const ScopeExit unwrap([this] { run(L"[set screenreflow off]"); });
    run(L"[set screenreflow on]");
    layout_main_window();
    const std::wstring line(static_cast<std::size_t>(gScreenCols - 3), L'x');
    set_text(line);
    run(L"[end line]");
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅㄆㄇ"); // wider than a row now
    layout_main_window();
    compose({});
    send(WM_IME_ENDCOMPOSITION);
    run(L"[set screenreflow off]");
    EXPECT_EQ(text(), line);
}

TEST_F(ImeMessages, ACharacterThatComesWhileACompositionMessageRunsIsDropped) {
    const ScopedValue<decltype(gGetImeComposition)> sending{
        gGetImeComposition, [](HWND window, LPARAM changes, ImeComposition& composition) {
            SendMessageW(gMainWindow, WM_CHAR, L'x', 0);
            return fake_composition(window, changes, composition);
        }};
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    EXPECT_EQ(text(), L"甲ㄅ乙");
    compose({});
    EXPECT_EQ(text(), L"甲乙");
    EXPECT_FALSE(modified());
}

TEST_F(ImeMessages, InTheCommandLineAndWithTheSystemsWindow) {
    run(L"[cursor command]");
    type_result(L"e ");
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    EXPECT_EQ(gCurrentDocument->commandLine, L"e ㄅ");
    const Frame shown = build_frame(view_of(*gCurrentDocument));
    const ScreenRow& commandRow = shown.rows[shown.textRows];
    for (const auto& [column, marked] : {std::pair{1, false}, {2, true}, {4, false}})
        EXPECT_EQ((commandRow[column].highlights & kMarked) != 0, marked) << column;
    compose({});
    EXPECT_EQ(gCurrentDocument->commandLine, L"e ");
    EXPECT_EQ(text(), L"甲乙");

    // With the system's window nothing goes into the line, and a wheel turn completes an open composition.
    const ScopedValue systemWindow(gTrueInline, false);
    send(WM_IME_STARTCOMPOSITION);
    compose(L"ㄅ");
    EXPECT_FALSE(gImeComposing);
    EXPECT_EQ(gCurrentDocument->commandLine, L"e ");
    gImeCompositionOpen = true;
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA));
    EXPECT_TRUE(gCompleted);
}

// Whichever way the composition is shown, the candidates open below the caret, in the font of the text.
TEST_F(ImeMessages, TheCandidateWindowOpensAtTheCaret) {
    const HIMC context = ImmGetContext(gMainWindow);
    ASSERT_NE(context, nullptr);
    const ScopeExit release([&] { ImmReleaseContext(gMainWindow, context); });
    LOGFONTW textFont{};
    GetObjectW(font_slot(0).normal().handle.get(), sizeof(textFont), &textFont);
    for (const bool inLine : {true, false}) {
        SCOPED_TRACE(inLine);
        const ScopedValue way(gTrueInline, inLine);
        LOGFONTW other{.lfFaceName = L"none"};
        ImmSetCompositionFontW(context, &other);
        CANDIDATEFORM away{.dwIndex = 0, .dwStyle = CFS_EXCLUDE, .ptCurrentPos = {-50, -50}};
        ImmSetCandidateWindow(context, &away);
        send(WM_IME_NOTIFY, IMN_OPENCANDIDATE);
        POINT caret{};
        GetCaretPos(&caret);
        MapWindowPoints(gEditWindow, gMainWindow, &caret, 1);
        CANDIDATEFORM candidate{};
        ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
        EXPECT_EQ(candidate.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
        EXPECT_EQ(std::pair(candidate.ptCurrentPos.x, candidate.ptCurrentPos.y), std::pair(caret.x, caret.y + 1));
        LOGFONTW font{};
        ASSERT_TRUE(ImmGetCompositionFontW(context, &font));
        EXPECT_STREQ(font.lfFaceName, textFont.lfFaceName);
    }
}

} // namespace

namespace {

TEST(ImeTargetClause, FollowsTheKeyboardsLanguageAndTheMessagesFlags) {
    constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    constexpr WORD kKorean = MAKELANGID(LANG_KOREAN, SUBLANG_DEFAULT);
    constexpr WORD kChinese = 1028;
    const std::string converting{ATTR_INPUT, ATTR_TARGET_CONVERTED, ATTR_TARGET_NOTCONVERTED, ATTR_CONVERTED,
                                 ATTR_TARGET_CONVERTED};
    const struct {
        WORD language;
        LPARAM changes;
        std::string attributes;
        TargetClause clause;
    } cases[] = {
        {kJapanese, GCS_COMPSTR | GCS_COMPATTR, converting, {1, 3}}, // the first run of targets only
        {kJapanese, GCS_COMPSTR | GCS_COMPATTR, std::string(4, ATTR_INPUT), {0, 4}},
        {kJapanese, GCS_COMPSTR, converting, {}},
        {kKorean, GCS_COMPSTR | CS_NOMOVECARET, "", {0, 1}},
        {kKorean, GCS_COMPSTR, "", {}},
        {kChinese, GCS_COMPSTR | GCS_COMPATTR | CS_NOMOVECARET, converting, {}},
    };
    for (const auto& c : cases) {
        const TargetClause clause = composition_target_clause(c.language, c.changes, c.attributes);
        EXPECT_EQ(clause.start, c.clause.start) << c.language << " " << c.changes;
        EXPECT_EQ(clause.end, c.clause.end) << c.language << " " << c.changes;
    }
}

} // namespace
