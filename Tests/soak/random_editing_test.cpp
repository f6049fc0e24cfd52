// Editing at random, through the commands and through the shipped keys. Whatever happens, every open document stays
// sound, no character is split, and undo and redo give back the texts they should.
//
// TAVOLEX_SOAK_STEPS and TAVOLEX_SOAK_SEED choose how long and which run (`./dev soak` runs long ones); a failure names
// the seed and the steps that led to it, so that it can be run again, and TAVOLEX_SOAK_TRACE prints every step.
#include "StdLib/format.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/big_file.h"
#include "docstore/settings/notices.h"
#include "edit/forms/form.h"
#include "edit/marks/mark.h"
#include "edit/undo/undo.h"
#include "macro/ui/macro_dialogs.h"
#include "soak/soak.h"
#include "support/editor_test.h"

#include <deque>
#include <random>

namespace {

const KeptGlobals kKept(gBigFileSettings);

bool has_half_a_pair(std::wstring_view text) {
    for (int index = 0; index < length_of(text); index += code_point_at(text, index).units)
        if (code_point_at(text, index).units == 1 && (is_high_surrogate(text[index]) || is_low_surrogate(text[index])))
            return true;
    return false;
}

using RandomEditing = EditorTest;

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

// Keys whose bindings open no window other than message boxes and macro dialogs, which are answered "no".
constexpr std::wstring_view kKeys[] = {
    L"up",    L"down",   L"left",    L"right",      L"home",       L"end",      L"pgup",    L"pgdn", L"c-home",
    L"c-end", L"c-left", L"c-right", L"enter",      L"backspace",  L"del",      L"tab",     L"c-z",  L"c-y",
    L"c-j",   L"a-ins",  L"a-z",     L"a-home",     L"a-end",      L"a-l",      L"a-a",     L"a-w",  L"a-u",
    L"a-v",   L"a-pgup", L"a-pgdn",  L"a-x",        L"a-i",        L"a-equals", L"a-minus", L"a-0",  L"c-x",
    L"c-c",   L"c-v",    L"a-r",     L"c-rbracket", L"c-lbracket", L"ins",      L"c-a",
};

// Typed as they are; whole characters only, so that half of a pair in a line is the editor's doing.
constexpr std::wstring_view kTexts[] = {
    L"甲乙", L"abc ", L"\U00020000", L"┌─┐", L"\u3000", L"，。", L"x", L"  ", L"表格│內容", L"e\u0301", L"\U0001F600",
};

// Panes, documents, margins and tables besides the editing commands.
constexpr std::wstring_view kCommands[] = {
    L"[split]",
    L"[join]",
    L"[delete char]",
    L"[rubout]",
    L"[insert line]",
    L"[undelete line]",
    L"[mark block]",
    L"[mark line]",
    L"[mark char]",
    L"[copy mark]",
    L"[move mark]",
    L"[delete mark]",
    L"[overlay block]",
    L"[unmark]",
    L"[uppercase]",
    L"[reflow]",
    L"[sort]",
    L"[erase end line]",
    L"[fill ─]",
    L"[split screen]",
    L"[next window]",
    L"[zoom window]",
    L"[e]",
    L"[last edit]",
    L"[force quit]",
    L"[set margins 1 20][set margins on]",
    L"[set margins off]",
    L"[undo]",
    L"[redo]",
    L"[repeat 5][split][end]",
    L"[line 1]",
    L"[bottom]",
    L"[top]",
    L"[box 3 2 4 1]",
    L"[form]",
    L"[next field]",
    L"[prev field]",
    L"[field merge]",
    L"[field vsplit]",
    L"[field hsplit]",
    L"[enlarge hgrid]",
    L"[enlarge vgrid]",
    L"[free form]",
    L"[force form]",
    L"[CheckBrokenTable]",
};

class RandomSession {
public:
    RandomSession() : seed_(soak_seed()), random_(seed_) {}

    static void open_documents() {
        EditorTest::set_text(L"第一行\n┌──┬──┐\n│甲│乙│\n└──┴──┘\nlast line");
        for (const std::wstring_view name : {L"soak1.txt", L"soak2.txt"})
            EditorTest::run(concat(L"[e ", name, L"]"));
        EditorTest::run(L"[set bigfile 4 . 10001 1 20]");
        std::string bytes;
        for (int n = 0; bytes.size() < 5'000'000; ++n)
            bytes +=
                "line " + std::to_string(n) + " " + std::string(60 + n % 17, static_cast<char>('a' + n % 26)) + "\r\n";
        EditorTest::write_file(L"soak-big.txt", bytes);
        EditorTest::run(concat(L"[e ", EditorTest::path(L"soak-big.txt"), L"]"));
    }

    // What was done last, for a failure's message.
    std::string take_step(int step) {
        recent_.push_back(next_step());
        if (recent_.size() > 12)
            recent_.pop_front();
        if (std::getenv("TAVOLEX_SOAK_TRACE"))
            std::printf("%d %s\n", step, printable(recent_.back()).c_str());
        take(recent_.back());
        std::string context = "seed " + std::to_string(seed_) + ", step " + std::to_string(step) + ", after:";
        for (const std::wstring& earlier : recent_)
            context += "\n  " + printable(earlier);
        return context + "\n";
    }

    bool one_in(std::size_t count) { return pick(count) == 0; }

private:
    std::wstring next_step() {
        switch (pick(4)) {
        case 0: return concat(L"type ", kTexts[pick(std::size(kTexts))]);
        case 1: return concat(L"run ", kCommands[pick(std::size(kCommands))]);
        default: return concat(L"press ", kKeys[pick(std::size(kKeys))]);
        }
    }

    static void take(std::wstring_view step) {
        const std::wstring_view what = step.substr(step.find(L' ') + 1);
        if (step.starts_with(L"type "))
            EditorTest::type(what);
        else if (what == L"[force quit]" && gDocumentCount == 1)
            std::ignore = EditorTest::run(L"[e soak-more.txt]"); // closing the last one ends the program
        else if (step.starts_with(L"run "))
            std::ignore = EditorTest::run(what);
        else
            EditorTest::press(what);
    }

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    const unsigned seed_;
    std::mt19937 random_;
    std::deque<std::wstring> recent_;
};

// The links and counts of the lines, and the cursor, against each other.
void check_document(Document& document, const std::string& context) {
    ASSERT_GT(document.totalLines, 0) << context;
    ASSERT_GE(document.currentLineNo, 0) << context;
    ASSERT_LT(document.currentLineNo, document.totalLines) << context;
    ASSERT_GE(document.charIndex, 0) << context;
    if (!document.bigFile) {
        LineNo lines = 0;
        std::int64_t units = 0;
        const TextLine* previous = nullptr;
        for (const TextLine* line = document.firstLine; line; previous = line, line = line->next) {
            ASSERT_EQ(line->prev, previous) << context;
            ASSERT_LE(line->length, kMaxLineUnits) << context;
            ++lines;
            units += line->length;
        }
        ASSERT_EQ(previous, document.lastLine) << context;
        ASSERT_EQ(lines, document.totalLines) << context;
        ASSERT_EQ(units, document.storedUnits) << context;
    }
    ASSERT_EQ(find_line(document, document.currentLineNo), document.currentLine) << context;
    for (LineNo lineNo = std::max<LineNo>(document.currentLineNo - 30, 0);
         lineNo < std::min(document.totalLines, document.currentLineNo + 30); ++lineNo)
        ASSERT_FALSE(has_half_a_pair(line_text(document, lineNo))) << context << "at line " << lineNo + 1;
}

// Where the current mark is, and the text it is in when that is short, for a failure's message.
std::string described_mark() {
    const Mark& mark = *gCurrentMark;
    std::wstring text;
    if (!mark.document->bigFile && mark.document->storedUnits < 4000)
        text = concat(L":\n", EditorTest::text_of(*mark.document));
    return printable(formatted(
        L"mark %d of lines %d to %d, columns %d to %d%s, in %s of %d lines%s%s\n", static_cast<int>(mark.type),
        static_cast<int>(mark.firstLineNo + 1), static_cast<int>(mark.lastLineNo + 1), mark.firstColumn,
        mark.lastColumn, mark.isField ? L" (a field)" : L"", mark.document->fileName,
        static_cast<int>(mark.document->totalLines), in_form_mode() ? L", in form mode" : L"", text));
}

void check_documents(const std::string& context) {
    ASSERT_EQ(std::ssize(open_documents()), gDocumentCount) << context;
    for (Document* document : open_documents()) {
        SCOPED_TRACE(printable(document->fileName));
        ASSERT_NO_FATAL_FAILURE(check_document(*document, context));
    }
    ASSERT_EQ(gLineBuf, line_text(*gCurrentDocument, gCurrentDocument->currentLineNo))
        << context << printable(gCurrentDocument->fileName);
    ASSERT_TRUE(!*gCurrentMark || gCurrentMark->lastLineNo < gCurrentMark->document->totalLines)
        << context << described_mark();
}

// After a change, an undo and a redo bring the same text back.
void check_undo_and_redo(const std::string& context) {
    const std::wstring changed = EditorTest::text();
    const Document* document = gCurrentDocument;
    std::ignore = EditorTest::run(L"[undo]");
    if (gCurrentDocument != document || EditorTest::text() == changed)
        return;
    std::ignore = EditorTest::run(L"[redo]");
    ASSERT_EQ(gCurrentDocument, document) << context;
    ASSERT_EQ(EditorTest::text(), changed) << context << "undo and redo did not give the text back";
}

TEST_F(RandomEditing, ThroughKeysDocumentsAndPanesLeavesEverythingSound) {
    const ScopedValue answerBoxes(gMessageBoxCall, answer_no);
    const ScopedValue closeDialogs(gMacroDialogShown, std::function<void(HWND)>(close_dialog));
    const ClosingEveryWindow closeTheRest;
    RandomSession session;
    session.open_documents();
    const int steps = soak_count("TAVOLEX_SOAK_STEPS", 500);
    for (int step = 1; step <= steps; ++step) {
        const std::wstring before = gCurrentDocument->bigFile ? std::wstring() : text();
        const std::string context = session.take_step(step);
        report_soak_progress(step, steps, 1000);
        ASSERT_NO_FATAL_FAILURE(check_documents(context));
        if (!gCurrentDocument->bigFile && session.one_in(5) && text() != before) {
            ASSERT_NO_FATAL_FAILURE(check_undo_and_redo(context));
        }
    }
}

} // namespace
