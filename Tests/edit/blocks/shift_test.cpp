#include "edit/marks/mark.h"
#include "macro/keys/keys_test.h"

namespace {

using Shift = KeysTest;

TEST_F(Shift, MovesTheTextThroughTheMark) {
    const std::wstring block = L"[column 3][mark block][down 2][mark block]";
    const std::wstring lines = L"[mark line][down 2][mark line]";
    const std::wstring full = L"a\n\n" + std::wstring(kMaxLineUnits, L'x');
    check_edits({
        {L"abcd\na\nefgh", block + L"[shift right]'|'", L"ab |cd\na\nef gh"},
        {L"abcd\n甲x\nefgh", block + L"[shift left]", L"acd\n x\negh"},
        {L"abcd\na\nefgh", block + L"[shift down]", L"ab d\na c\nef h"},
        {L"abcd\n1234\nefgh", block + L"[shift up]", L"ab3d\n12g4\nef h"},
        {L"abcd\na\nefgh", block + L"[shift tab]", L"abcd\na\nefgh"},
        // A block that holds nothing on its first line moves to the next tab stop, as lines do.
        {L"a\nabcd\nefgh", block + L"[shift tab]", L"a\nab      cd\nef      gh"},
        {L"a         b", L"[column 11][mark block][shift backtab]", L"a       b"},
        {L"𠀀a\n\n b", lines + L"[shift left]", L"a\n\nb"},
        {L"a\n\nb\nc", lines + L"[shift right][shift tab]", L"     a\n\n     b\nc"},
        {L"     a\n\n123𠀀x", lines + L"[shift backtab]", L" a\n\nx"},
        {L"1\n2\n3\n4", lines + L"[shift down]", L"\n1\n2\n4"},
        {L"1\n2\n3\n4", lines + L"[shift up]", L"2\n3\n\n4"},
        {L"abcd\n1234\nefgh", block + L"[shift u]", L"ab3d\n12g4\nef h"},
        {L"a\n\nb\nc", lines + L"[shift Rightwards][shift t]", L"     a\n\n     b\nc"},
        {full, lines + L"[shift right]", full, L"Edit/LineTooLong"},
        {L"a", L"[shift up]", L"a", L"Mark/RequireAny"},
    });
}

TEST_F(Shift, TakesKeysUntilEscAndEachIsAnUndoStep) {
    set_text(L"a\nb\nc");
    run(L"[def f5=[shift mark]][def f6=[undo]][mark block][down][mark block]");
    for (const auto* name : {L"f5", L"right", L"x", L"p-right", L"esc"})
        queue_key(find_key_by_name(name)->code);
    run_queued_keys();
    EXPECT_EQ(text(), L"  a\n  b\nc");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(*gCurrentMark);
    press({L"f6"});
    EXPECT_EQ(text(), L" a\n b\nc");
}

TEST_F(Shift, ACharacterMarkGoesAlongAndAltUDropsIt) {
    set_text(L"a甲b");
    run(L"[right][mark char][cursor command]");
    for (const KeyCode key : {kKeyRight, kKeyRight, kKeyLeft, kKeyEsc, kKeyAltU})
        queue_key(key);
    EXPECT_EQ(run(L"[shift mark]"), L"");
    EXPECT_EQ(text(), L" a甲b");
    EXPECT_EQ(value(L"%MarkText"), L"甲");
    EXPECT_TRUE(gCurrentDocument->inCommandLine);
    EXPECT_EQ(run(L"[shift mark]"), L"");
    EXPECT_FALSE(*gCurrentMark);

    // Any other word takes keys too.
    run(L"[mark line]");
    for (const KeyCode key : {kKeyRight, kKeyEsc})
        queue_key(key);
    EXPECT_EQ(run(L"[shift over]"), L"");
    EXPECT_EQ(text(), L"  a甲b");
}

} // namespace
