#include "StdLib/handles.h"
#include "docstore/model/line_store.h"
#include "edit/clipboard/paste.h"
#include "edit/undo/undo.h"
#include "macro/keys/keys_test.h"

#include <latch>
#include <thread>

namespace {

const KeptGlobals kKept(gMaxPasteLen, gPasteWrap);

OwnedWindow another_programs_window() {
    return OwnedWindow(CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

class Clipboard : public KeysTest {
protected:
    // As another program would, under these formats too.
    void offer(std::wstring_view text, std::initializer_list<const wchar_t*> otherFormats = {}) {
        ASSERT_TRUE(OpenClipboard(owner_.get()));
        EmptyClipboard();
        if (!text.empty())
            put(CF_UNICODETEXT, std::wstring(text) + L'\0');
        for (const wchar_t* name : otherFormats)
            put(RegisterClipboardFormatW(name), text);
        CloseClipboard();
    }

    void check_paste(std::wstring_view pasted, const EditCase& edit) {
        offer(pasted);
        check_edits({{edit.before, edit.macro + L"[paste clipboard][insert mode]'|'", edit.after, edit.error}});
    }

private:
    static void put(UINT format, std::wstring_view units) {
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, units.size() * sizeof(wchar_t));
        std::ranges::copy(units, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        SetClipboardData(format, memory);
    }

    OwnedWindow owner_ = another_programs_window();
};

TEST_F(Clipboard, EachTypeOfMarkKeepsItsShape) {
    const std::wstring paste = L"[paste clipboard]'|'";
    check_edits({{L"a\n b\n  c", L"[mark line][down][mark line][copy clipboard][down][right 2]" + paste,
                  L"a\n b\na\n b\n|  c"}});
    EXPECT_EQ(value(L"%Clipboard"), L"a\r\n b\r\n");
    EXPECT_EQ(value(L"%ClipboardType"), L"LINE");

    check_edits({{L"甲x\na\nyz", L"[mark block][down][right][mark block][copy clipboard][down]" + paste,
                  L"甲x\na\ny甲z\n a |"}});
    EXPECT_EQ(value(L"%ClipboardType"), L"BLOCK");

    check_edits({
        {L"ab\n𠀀c\nxy", L"[right][mark char][down][begin line][mark char][cut clipboard][down]" + paste,
         L"ac\nxb\n𠀀|y"},
        {L"a\nb", L"[down][mark line][copy clipboard][up]" + paste, L"b|\na\nb"},
        {L"a\nb", L"[mark line][copy clipboard][unmark][down][mark line][paste clipboard][uppercase]", L"a\na\nB"},
        {L"#xy!\n", L"[mark char][down][mark char][copy clipboard][unmark][top]" + paste, L"#xy!\n\n|#xy!\n"},
        {L"a\tb", L"[set tabexpand off][mark char][end line][mark char][cut clipboard]" + paste, L"a\tb|"},
    });
}

TEST_F(Clipboard, OutsideTextArrivesAsCharacters) {
    check_paste(L"1\r\n2\r3\n4", {L"  ab", L"[right 3][replace mode]", L"  a1\n2\n3\n4|b"});
    check_paste(L"1\r\n", {L"\nb", L"", L"1\n|b"});
    check_paste(L"1\r\n", {L"a", L"[right 2]", L"a 1|"});
    check_paste(L"　1\n　 2　\n　3", {L"", L"", L"　1\n   2　\n  3|"});
    check_paste(L"1\t2\n\t3", {L"甲", L"[set tabexpand on][right]", L"甲1     2\n        3|"});
    check_paste(L"1\t2\n\t3", {L"", L"[set tabexpand space]", L"1 2\n 3|"});
    check_paste(L"1\t2\n\t3", {L"", L"[set tabexpand off]", L"12\n3|"});
    check_paste(L"", {L"a", L"", L"|a"});
    check_paste(std::wstring(kMaxLineUnits, L'x'), {L"a", L"", L"a", L"Edit/LineTooLong"});

    check_paste(L"1\r\n2", {L"a", L"[cursor command]", L"a"});
    EXPECT_EQ(value(L"%CmdLine"), L"12|");
}

TEST_F(Clipboard, AnotherInstancesCopyHasNoShapeAndNeedsNoTerminator) {
    set_text(L"a\nb");
    run(L"[mark line][copy clipboard]");
    offer(L"xy", {L"QxDoc"});
    EXPECT_EQ(value(L"%ClipboardType"), L"CHAR");
    EXPECT_EQ(value(L"%Clipboard"), L"xy");
    EXPECT_EQ(value(L"%IsClipboardEmpty"), L"0");
    offer(L"");
    EXPECT_EQ(value(L"%Clipboard"), L"");
    EXPECT_EQ(value(L"%IsClipboardEmpty"), L"1");
}

TEST_F(Clipboard, LongLinesAreBrokenAtThePasteWidth) {
    run(L"[set maxpastelen 6]");
    check_paste(L"1\nabc def,ghij\n甲乙丙𠀀丁\nunbreakable\n│ab cd│ef│\n2",
                {L"", L"", L"1\nabc \ndef,\nghij\n甲乙丙\n𠀀丁\nunbreakable\n│ab cd│ef│\n2|"});
    check_paste(L"abc def ghi", {L"", L"", L"abc def ghi|"});
}

TEST_F(Clipboard, WithinTheMarginsAParagraphFlowsAndIsCopiedWithoutItsBreaks) {
    run(L"[set margins 1 10][set marginquery off][set margins on]");
    check_paste(L"aaaa bbbb cccc dddd\nx\n", {L"end", L"", L"|aaaa bbbb\ncccc dddd\nx\nend"});
    // Joined as reflow joins the lines: Latin words keep a blank between them, Chinese text takes none.
    const std::wstring copyAndPaste =
        L"[right 4][mark char][down][right 1][mark char][copy clipboard][unmark][bottom][end line][paste clipboard]";
    check_edits({
        {L"abc def\nghi jk\n\nend", copyAndPaste, L"abc def\nghi jk\n\nenddef ghi jk"},
        {L"甲乙丙\n丁戊\n\nend", copyAndPaste, L"甲乙丙\n丁戊\n\nend丙丁戊"},
    });
}

TEST_F(Clipboard, PastedAndDeletedTextIsWrappedAgainOnScreen) {
    set_text(L"x");
    offer(L"一二三四五六七八九\n");
    run(L"[set screenreflow 8][paste clipboard]");
    EXPECT_GT(gCurrentDocument->totalLines, 3);
    const std::wstring firstRow(line_text(*gCurrentDocument, 0));
    gUserActionStart = true;
    EXPECT_EQ(run(L"[top][begin line][mark char][mark char][delete mark]"), L"");
    EXPECT_EQ(line_text(*gCurrentDocument, 0).size(), firstRow.size());
    gUserActionStart = true;
    run(L"[undo]");
    EXPECT_EQ(line_text(*gCurrentDocument, 0), firstRow);
    run(L"[redo][set screenreflow off]");
    EXPECT_EQ(text(), L"二三四五六七八九\nx");
}

// The copy holds what the file holds: soft rows joined whole, with the blanks at which they were cut.
TEST_F(Clipboard, SoftRowsAreCopiedAsTheirLine) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[set margins off][mark char][down 2][end line][left][mark char]", L"hello world foo"},
        {L"[set margins 1 20][mark char][down 2][end line][left][mark char]", L"hello world foo"},
        {L"[set margins off][down][right 2][mark char][down][mark char]", L"orld fo"},
        {L"[set margins off][mark line][down][mark line]", L"hello world"},
        {L"[set margins off][mark line][bottom][mark line]", L"hello world foo\r\nnext"},
    };
    for (const auto& [marking, copied] : cases) {
        set_text(L"hello world foo\nnext");
        run(L"[set screenreflow 8]");
        ASSERT_EQ(gCurrentDocument->totalLines, 4);
        run(std::wstring(marking) + L"[copy clipboard][unmark][set screenreflow off]");
        EXPECT_EQ(printable(value(L"%Clipboard")), printable(copied)) << printable(marking);
    }
}

// Pasted into a soft row, the text goes into its line, which stays one line of the file with the rows after the cursor.
TEST_F(Clipboard, PastedIntoSoftRowsTheLineStaysWhole) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"[down][paste clipboard]", L"helloX\nY world foo\nnext"},
        {L"[down][right 2][paste clipboard]", L"hello wX\nYorld foo\nnext"},
        {L"[down][right 2][mark line][copy clipboard][unmark][down][paste clipboard]",
         L" world\nhello world foo\nnext"},
        {L"[mark line][copy clipboard][unmark][down][paste clipboard]", L"hello\nhello world foo\nnext"},
    };
    for (const auto& [pasting, after] : cases) {
        offer(L"X\r\nY");
        set_text(L"hello world foo\nnext");
        run(L"[set screenreflow 8]");
        ASSERT_EQ(gCurrentDocument->totalLines, 4);
        EXPECT_EQ(run(pasting), L"");
        run(L"[set screenreflow off]");
        EXPECT_EQ(printable(text()), printable(after)) << printable(pasting);
    }
}

TEST_F(Clipboard, AsksOnceBeforeBreakingTextFromAWebPage) {
    run(L"[set maxpastelen 4][set pastequery on][def c-v=[paste clipboard]]");
    offer(L"abcdefghi\n甲a乙丙", {L"HTML Format"});
    expect_box(IDYES);
    press({L"c-v"});
    EXPECT_EQ(text(), L"abcd\nefgh\ni\n甲a\n乙丙");

    set_text(L"");
    expect_box(IDNO);
    press({L"c-v"});
    EXPECT_EQ(text(), L"abcdefghi\n甲a乙丙");
}

// Within the margins the paste is as wide as they are, and a No keeps every line as it came.
TEST_F(Clipboard, ANoWithinTheMarginsLeavesTheLinesWhole) {
    run(L"[set pastequery on][def c-v=[paste clipboard]]");
    offer(L"ab cd ef\n甲乙丙", {L"HTML Format"});
    set_text(L"");
    run(L"[set margins 1 4]");
    expect_box(IDYES);
    press({L"c-v"});
    EXPECT_EQ(text(), L"ab c\nd ef\n甲乙\n丙");

    set_text(L"");
    run(L"[set margins 1 4]");
    expect_box(IDNO);
    press({L"c-v"});
    EXPECT_EQ(text(), L"ab cd ef\n甲乙丙");
    run(L"[set margins off]");
}

TEST_F(Clipboard, CutDeletesNothingWhileAnotherProgramHoldsTheClipboard) {
    std::latch opened(1);
    std::latch done(1);
    const std::jthread holder([&] {
        const OwnedWindow window = another_programs_window();
        OpenClipboard(window.get());
        opened.count_down();
        done.wait();
        CloseClipboard();
    });
    opened.wait();
    check_edits({{L"a\nb", L"[mark line][cut clipboard]", L"a\nb", L"Clipboard/Busy"}});
    done.count_down();
}

} // namespace
