#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/line_store.h"
#include "edit/drawing/box_chars.h"
#include "edit/services.h"
#include "edit/undo/journal.h"
#include "screen/app/lifetime.h"
#include "support/editor_test.h"

#include <random>

namespace {

class Undo : public EditorTest {
protected:
    Undo() { gTypingMode = TypingMode::Insert; }

    // Each macro is one user action. Returns the text after the last.
    static std::wstring act(std::initializer_list<std::wstring_view> macros) {
        for (const std::wstring_view macro : macros) {
            gUserActionStart = true;
            EXPECT_EQ(run(macro), L"") << printable(macro);
        }
        return text();
    }

    static std::wstring text_with_flags() {
        std::wstring state = text();
        for (LineNo lineNo = 0; const TextLine* line = find_line(*gCurrentDocument, lineNo); ++lineNo)
            state += static_cast<wchar_t>(L'0' + line->flags);
        return state;
    }
};

void edit_at_random(std::mt19937& random) {
    constexpr std::wstring_view kTexts[] = {L"中文", L"word ", L"𠀀", L"👨\u200D👩", L"e\u0301", L"  ", L"\r", L"\t"};
    constexpr std::wstring_view kMacros[] = {
        L"[delete char]",      L"[rubout]",        L"[split]",         L"[join]",
        L"[insert line]",      L"[line tab]",      L"[line backtab]",  L"[erase end line]",
        L"[erase begin line]", L"[undelete line]", L"[insert toggle]", L"[erase all end space]",
    };
    Document& document = *gCurrentDocument;
    const LineNo lineNo = random() % document.totalLines;
    const std::wstring_view text = kTexts[random() % std::size(kTexts)];
    switch (random() % 12) {
    case 0: cursor_to_line(lineNo); break;
    case 1: cursor_to_column(static_cast<int>(random() % 12)); break;
    case 2: delete_line_keep(); break;
    case 3: exchange_lines(random() % 2 ? Neighbour::Above : Neighbour::Below); break;
    case 4: delete_lines(document, lineNo, random() % 4); break;
    case 5: insert_line_at(document, lineNo + random() % 2, text); break;
    case 6: replace_line_at(document, lineNo, random() % 40 ? text : std::wstring(2 * kMaxLineUnits, L'長')); break;
    case 7: set_line_flags(document, lineNo, random() % 4); break;
    case 8:
    case 9: type_string_in_mode(text, gTypingMode); break;
    default: EditorTest::run(kMacros[random() % std::size(kMacros)]);
    }
    gErrorKey = {};
    settle_cursor();
}

TEST_F(Undo, RandomEditsAreUndoneToTheStartAndRedoneToTheEnd) {
    std::mt19937 random(20240309);
    set_text(L"天地玄黃 abc\n\n  indented 𠀀 line\n👨\u200D👩\u200D👧 end");
    std::vector<std::wstring> states{text_with_flags()};
    for (int action = 0; action < 1000; ++action) {
        gUserActionStart = true;
        for (int edits = 1 + random() % 8; edits > 0; --edits)
            edit_at_random(random);
        if (!gUserActionStart)
            states.push_back(text_with_flags());
    }
    ASSERT_GT(states.size(), 800u);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t step = states.size() - 1; step-- > 0;) {
            act({L"[undo]"});
            ASSERT_TRUE(text_with_flags() == states[step]) << "undoing to " << step;
        }
        EXPECT_FALSE(can_undo());
        EXPECT_FALSE(gCurrentDocument->modified);
        for (std::size_t step = 1; step < states.size(); ++step) {
            act({L"[redo]"});
            ASSERT_TRUE(text_with_flags() == states[step]) << "redoing to " << step;
        }
        EXPECT_FALSE(can_redo());
        EXPECT_TRUE(gCurrentDocument->modified);
    }
}

TEST_F(Undo, PutsBackTheCursorAndTheTypingMode) {
    set_text(L"甲乙\n丙丁");
    EXPECT_EQ(act({LR"("\6x")", LR"("\2\r\6\6")", L"[rubout]", LR"("\8\r\R")"}), L"甲x乙\n丙");
    EXPECT_EQ(act({L"[undo]", L"'|'"}), L"甲x乙\n丙丁|");
    EXPECT_EQ(gTypingMode, TypingMode::Insert);
    EXPECT_EQ(act({L"[undo]", L"[undo]", L"[redo]", L"'|'"}), L"甲|x乙\n丙丁");
    EXPECT_EQ(act({L"[undo]", L"[redo]", L"'y'"}), L"甲|yx乙\n丙丁");

    // And it ends a drawing, with free movement about a table.
    gDrawModeFlag = true;
    gBoxDrawDepth = 1;
    act({L"[undo]"});
    EXPECT_FALSE(gDrawModeFlag);
    EXPECT_EQ(gBoxDrawDepth, 0);
}

TEST_F(Undo, LinesOpenedByTypingOrUndeletingMoveTheMarksAndAreUndone) {
    set_text(L"a\nb\nc");
    act({L"[bottom][mark line][top]"});
    const std::wstring markedLine = value(L"%TopMark");
    gUserActionStart = true;
    type_char(L'\r');
    EXPECT_EQ(text(), L"a\n\nb\nc");
    EXPECT_EQ(value(L"%TopMark"), std::to_wstring(std::stoi(markedLine) + 1));
    EXPECT_EQ(act({L"[down][delete line]"}), L"a\n\nc");
    EXPECT_EQ(act({L"[undelete line]"}), L"a\n\nb\nc");
    EXPECT_EQ(value(L"%TopMark"), std::to_wstring(std::stoi(markedLine) + 1));
    EXPECT_EQ(act({L"[undo]"}), L"a\n\nc");
    EXPECT_EQ(act({L"[undo]"}), L"a\n\nb\nc");
    EXPECT_EQ(act({L"[undo]"}), L"a\nb\nc");
    // Taking lines back leaves a mark nothing to hold to.
    EXPECT_EQ(value(L"%Mark"), L"0");
}

TEST_F(Undo, RestoresLinesExactlyWhateverTheOptionsAreNow) {
    set_text(L"a\tb\nc");
    gUserActionStart = true;
    delete_lines(*gCurrentDocument, 0, 2);
    EXPECT_EQ(act({L"[undo]"}), L"a\tb\nc");
    EXPECT_EQ(act({L"[redo]"}), L"");
}

TEST_F(Undo, CoversTheCommandLine) {
    Document& document = *gCurrentDocument;
    document.inCommandLine = true;
    act({L"'ab'", L"'c'", L"[rubout]"});
    document.inCommandLine = false;
    act({L"'x'", L"[undo]", L"[undo]", L"[undo]", L"'|'"});
    EXPECT_EQ(document.commandLine, L"ab|");
    EXPECT_EQ(text(), L"");
}

TEST_F(Undo, RedoOutlivesNewEditsAndStaysWithinTheText) {
    EXPECT_EQ(act({L"'a'", L"[undo]", L"'b'", L"[redo]"}), L"a");
    EXPECT_EQ(act({L"[undo]"}), L"b");

    set_text(L"1\n2\n3\n4");
    act({L"[bottom]'x'", L"[undo]", L"[top][join][join][join]"});
    EXPECT_EQ(act({L"[redo]"}), L"1234\nx4");
    EXPECT_EQ(act({L"[undo]", L"[undo]"}), L"1\n2\n3\n4");
}

// Redo deletes the line that undo brought back, not the one above it.
TEST_F(Undo, RedoingTheDeletionOfTheLastLineDeletesThatLine) {
    set_text(L"a\nb\nc");
    EXPECT_EQ(act({L"[bottom][delete line]", L"[undo]"}), L"a\nb\nc");
    EXPECT_EQ(act({L"[redo]"}), L"a\nb");
    EXPECT_EQ(act({L"[undo]"}), L"a\nb\nc");
}

TEST_F(Undo, WorksOnTheCurrentDocumentWhileRedoVisitsAny) {
    Document& first = *gCurrentDocument;
    act({L"'a'", L"[e b.txt]", L"[undo]"});
    EXPECT_EQ(text_of(first), L"a");
    EXPECT_EQ(act({L"[e]", L"[undo]"}), L"");
    EXPECT_EQ(act({L"[e]", L"[redo]"}), L"");
    EXPECT_EQ(text_of(first), L"a");

    // One action that changes both is one step.
    act({L"'b'"});
    replace_line_at(first, 0, L"moved");
    first.readOnly = true;
    EXPECT_EQ(run(L"[undo]"), L"Process/ReadOnly");
    first.readOnly = false;
    EXPECT_EQ(act({L"[undo]"}), L"");
    EXPECT_EQ(text_of(first), L"a");
}

TEST_F(Undo, SavingAndClosingEndTheHistory) {
    EXPECT_EQ(act({L"[e a.txt]'a'", L"'b'", L"[undo]", L"[save]", L"[undo]", L"[redo]"}), L"a");
    // Closing another document by name takes the whole history.
    EXPECT_EQ(act({L"'c'", L"[e b.txt][e a.txt][q b.txt]", L"[undo]"}), L"ac");
    // A report takes only its own steps with it.
    EXPECT_EQ(act({L"'d'", L"[e .report]'x'", L"'y'", L"[undo]", L"[q]", L"[redo]", L"[undo]"}), L"ac");
    // Also while nothing is recorded, and the steps of the documents left open stay theirs.
    EXPECT_EQ(act({L"'d'", L"[e .report]'x'", L"[set backup off][q][set backup on]", L"[undo]"}), L"ac");
    EXPECT_EQ(act({L"[e .report]", L"[undo]"}), L"");
    EXPECT_EQ(act({L"[q]"}), L"ac");

    EXPECT_EQ(act({L"[save]", L"'e'", L"[set backup off][save][undo][set backup on]"}), L"ace");
    EXPECT_EQ(act({L"[undo]"}), L"ac");
    EXPECT_TRUE(gCurrentDocument->modified);
    // So does closing the current one.
    EXPECT_EQ(act({L"'f'", L"[e c.txt]", L"[q]", L"[undo]"}), L"acf");
}

TEST_F(Undo, AnUnrecordedChangeDropsTheOlderSteps) {
    for (bool* const flag : {&gUndoEnabled, &gBatchMode, &gVerticalTyping, &gCurrentDocument->bigFile}) {
        set_text(L"a");
        act({L"'x'"});
        {
            const ScopedValue unrecorded(*flag, !*flag);
            insert_line_at(*gCurrentDocument, 0, L"new");
        }
        EXPECT_EQ(act({L"[undo]"}), L"new\nxa");
    }
}

TEST_F(Undo, ABigFileUndoesTypingButRedoesNothing) {
    gCurrentDocument->bigFile = true;
    EXPECT_EQ(act({L"'a'", L"'b'", L"[undo]", L"[redo]"}), L"a");
    EXPECT_EQ(gInfoKey, L"BigFile/NoUndo");
}

TEST_F(Undo, TheListingTakesOverTheSavedLines) {
    write_file(L"a.txt", "one\r\n");
    EXPECT_EQ(act({L"[e a.txt]'1'", L"'2'", L"[e .UNDO]"}), L"1one\none");
    EXPECT_EQ(act({L"[q]", L"[undo]"}), L"12one");
}

TEST_F(Undo, KeepsOneCopyOfALineAndOneSpliceForARun) {
    set_text(L"0\n1\n2\n3\n4\n5\n6\n7");
    Journal scattered;
    for (const LineNo lineNo : {1, 5, 1, 5, 1})
        scattered.record(*gCurrentDocument, lineNo, 1, 1);
    EXPECT_EQ(scattered.splices().size(), 2u);

    Journal upwards;
    for (const LineNo lineNo : {6, 5, 4})
        upwards.record(*gCurrentDocument, lineNo, 1, 0);
    ASSERT_EQ(upwards.splices().size(), 1u);
    EXPECT_EQ(upwards.splices().front().oldLines.size(), 3u);
}

// A redo lands on whatever the lines hold by then; undoing it gives those back, so every state stays within reach.
TEST_F(Undo, RedoAmongNewEditsLosesNothing) {
    std::mt19937 random(7);
    set_text(L"天地玄黃 abc\n\n  indented 𠀀 line\n👨\u200D👩\u200D👧 end");
    const std::wstring start = text_with_flags();
    for (int action = 0; action < 3000; ++action) {
        gUserActionStart = true;
        if (const unsigned pick = random() % 10; pick < 5)
            run(pick < 3 ? L"[undo]" : L"[redo]");
        else
            for (int edits = 1 + random() % 4; edits > 0; --edits)
                edit_at_random(random);
    }
    while (can_undo())
        act({L"[undo]"});
    EXPECT_TRUE(text_with_flags() == start) << printable(text_with_flags());
}

} // namespace
