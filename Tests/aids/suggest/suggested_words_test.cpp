#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/phrases/phrase_ids.h"
#include "aids/suggest/suggest_check.h"
#include "aids/suggest/suggestion_dialog.h"
#include "aids/suggest/word_list.h"
#include "docstore/encoding/text_file.h"
#include "docstore/settings/folders.h"
#include "edit/reflow/paragraph.h"
#include "screen/cells/colors.h"
#include "screen/paint/display.h"
#include "support/macro_test.h"

namespace {

// The words of these tests, in the personal folder, where the list is looked for first.
class SuggestedWords : public MacroTest {
protected:
    SuggestedWords() {
        write_list("SuggestWords.txt", "; 註解\r\n"
                                       "------\r\n"
                                       "#include <more.txt>\r\n"
                                       "#include <missing.txt>\r\n"
                                       "建意 建議、見意\r\n"
                                       "再接再勵\t再接再厲\r\n"
                                       "再接 *\r\n"
                                       "按步就班 按部就班");
        // A cycle back to the list, and no line end at the end of the file.
        write_list("more.txt", "#include <SuggestWords.txt>\r\n;x 不是註解\r\n甲乙\r\n既使 即使");
        run(L"[insert mode][def NoSuggestWords=[say none]][def suggest_hint=[say hint]][def filemsg=[say done]]");
    }
    ~SuggestedWords() override {
        for (const auto* name : {L"SuggestWords.txt", L"more.txt", L"missing.txt"})
            DeleteFileW(user_path(name).c_str());
    }

    static void write_list(std::string_view name, std::string_view text) {
        write_file(user_path(std::wstring(name.begin(), name.end())), text);
    }

    // The summary macro presses the button, as the user would in the shipped dialog.
    static void answer_summary(int button) {
        run(concat(L"[def SuggestSummarize=[resetdialog 建議][dialogbox 建議,0,0,100,40][defpushbutton x,",
                   std::to_wstring(button), L",4,4,40,14][enddialog]]"));
        expect_dialog(click_the_button);
    }

    static void click_the_button(HWND dialog) {
        SendMessageW(FindWindowExW(dialog, nullptr, L"button", nullptr), BM_CLICK, 0, 0);
    }
};

TEST_F(SuggestedWords, TheListFollowsIncludesOnceAndKeepsLongerWordsFirst) {
    SuggestWordList list = SuggestWordList::read(L"SuggestWords.txt");
    std::vector<std::wstring> words;
    for (const SuggestWordEntry& entry : list.entries())
        words.push_back(entry.word);
    EXPECT_THAT(words, testing::UnorderedElementsAre(L"建意", L"再接再勵", L"再接", L"按步就班", L"既使"));
    for (const auto& [text, found] :
         std::initializer_list<std::pair<std::wstring_view, std::wstring_view>>{{L"再接再勵", L"再接再勵"},
                                                                                {L"再接再", L"再接"},
                                                                                {L"建, 意", L"建意"},
                                                                                {L"建　\n意", L"建意"},
                                                                                {L"建x意", L""}}) {
        const std::optional<SuggestWordMatch> match = list.match_suggest_word(text, 0);
        EXPECT_EQ(match ? list.entries()[match->entry].word : L"", found) << printable(text);
    }
    EXPECT_EQ(list.entries()[list.match_suggest_word(L"建意", 0)->entry].first_suggestion(), L"建議");
    EXPECT_FALSE(list.changed_on_disk());
    write_list("missing.txt", "錯字 對字\r\n");
    EXPECT_TRUE(list.changed_on_disk());
}

TEST_F(SuggestedWords, ReplaceAllTakesTheMatchedSpanAlsoAcrossALineEndAndOneUndoRestores) {
    const std::wstring before = L"他的建, 意很好，既使\n使然。再接再勵\n按步\n  就班\n┌─既使─┐\n既使";
    set_text(before);
    answer_summary(1);
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_EQ(text(), L"他的建議很好，即使\n使然。再接再厲\n按部就班\n  \n┌─既使─┐\n即使");
    EXPECT_EQ(said(), L"hint;done;");
    press(L"c-z");
    EXPECT_EQ(text(), before);
}

// In a row of a table the form takes the change, so the right border keeps its column.
TEST_F(SuggestedWords, AReplacementInATableRowKeepsItsBorders) {
    write_list("missing.txt", "錯字 更正的字\r\n");
    set_text(L"╔═════╗\n║錯字      ║\n╚═════╝");
    answer_summary(1);
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_EQ(text(), L"╔═════╗\n║更正的字  ║\n╚═════╝");
}

// The paragraph of a replacement is reflowed by its own indentation, not by what an earlier reflow left behind.
TEST_F(SuggestedWords, AReplacedParagraphKeepsItsOwnIndentation) {
    write_list("missing.txt", "錯字 更正的字\r\n");
    set_text(L"錯字甲\n乙丙");
    ASSERT_EQ(run(L"[set margins 1 12]"), L"");
    const ScopedValue first(gFirstLineIndent, 4);
    const ScopedValue other(gContinuationIndent, 4);
    answer_summary(1);
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_EQ(text(), L"更正的字甲乙\n丙");
    run(L"[set margins off]");
}

// The summary file is the only one of its kind while the check runs.
std::wstring summary_file() {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(temp_path(L"QX*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return temp_path(found.cFileName);
}

TEST_F(SuggestedWords, TheSummaryCountsEachWordAndTheHitsAreColouredWhileItShows) {
    set_text(L"既使\n建意建意\n既\n使");
    run(L"[def SuggestSummarize=[resetdialog 建議][dialogbox 建議,0,0,100,40][defpushbutton x,2,4,4,40,14][enddialog]]");
    std::vector<std::wstring> summary;
    int coloured = 0;
    expect_dialog([&](HWND dialog) {
        summary = read_text_lines(summary_file()).value_or(std::vector<std::wstring>{});
        for (const ScreenRow& row : build_frame(view_of(*gCurrentDocument)).rows)
            for (const ScreenCell& cell : row)
                coloured += cell.width > 0 && cell.attr.colors == gAreaColors.mark;
        click_the_button(dialog);
    });
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_THAT(summary, testing::ElementsAre(concat(L"原文字詞 (2)", std::wstring(7, L' '), L"檢出次數 (4) "),
                                              L"================== ============",
                                              concat(L"建意", std::wstring(15, L' '), L" 2", std::wstring(11, L' ')),
                                              concat(L"既使", std::wstring(15, L' '), L" 2", std::wstring(11, L' '))));
    EXPECT_EQ(coloured, 8); // both parts of the broken word too
    EXPECT_EQ(summary_file(), L"");
    EXPECT_EQ(text(), L"既使\n建意建意\n既\n使");
}

TEST_F(SuggestedWords, TheWalkChoosesMovesAndNeverStopsAtAReplacedHit) {
    set_text(L"建意 既使 建意 建\n意");
    static std::vector<SuggestionAnswer> gAnswers;
    static std::vector<std::wstring> gAskedAt;
    gAnswers = {
        {L"見意", HitMove::Next},      // the first
        {std::nullopt, HitMove::Last}, // the second: End goes to the broken word
        {L"建議", HitMove::First},     // and after it, Home to the first hit that is left
        {std::nullopt, HitMove::Stop},
    };
    gAskedAt.clear();
    const ScopedValue ask(
        gAskSuggestion, +[](const std::vector<std::wstring_view>& suggestions) {
            gAskedAt.push_back(concat(value(L"%Line"), L":", value(L"%Column"), L":", suggestions.front()));
            const SuggestionAnswer answer = gAnswers.front();
            gAnswers.erase(gAnswers.begin());
            return answer;
        });
    answer_summary(3);
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_THAT(gAskedAt, testing::ElementsAre(L"1:1:建議", L"1:6:即使", L"1:16:建議", L"1:6:即使"));
    EXPECT_EQ(text(), L"見意 既使 建意 建議\n");
    EXPECT_EQ(value(L"%String"), L"建議") << "the last suggestion chosen";
}

// The walk offers a hit's suggestions in the phrase choice list, labelled and chosen by digit or letter.
TEST_F(SuggestedWords, TheChoiceListOffersTheSuggestionsByKey) {
    struct Case {
        std::wstring_view keys;
        std::wstring_view after;
    };
    for (const Case& c : {Case{L"2", L"見意"}, Case{L"b", L"見意"}, Case{L" ", L"建議"}, Case{L"x\x1B", L"建意"}}) {
        set_text(L"建意");
        answer_summary(3);
        std::vector<std::wstring> lines;
        expect_dialog([&](HWND dialog) {
            const HWND list = GetDlgItem(dialog, IDC_PHRASE_LIST);
            for (int line = 0; line < SendMessageW(list, LB_GETCOUNT, 0, 0); ++line) {
                std::wstring text(64, L'\0');
                text.resize(SendMessageW(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text.data())));
                lines.push_back(text);
            }
            send_text(c.keys);
        });
        EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
        EXPECT_THAT(lines, testing::ElementsAre(L"1> 建議", L"2> 見意")) << printable(c.keys);
        EXPECT_EQ(text(), c.after) << printable(c.keys);
    }
}

TEST_F(SuggestedWords, NothingIsChangedUnaskedOrInAReadOnlyDocument) {
    set_text(L"既使");
    // A button left by an earlier dialog replaces nothing.
    expect_dialog([](HWND) { send_key(VK_RETURN); });
    run(L"[dialogbox x,0,0,100,40][defpushbutton x,1,4,4,40,14][enddialog]");
    ASSERT_EQ(value(L"%PushButton"), L"1");
    run(L"[def SuggestSummarize=[null]]");
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"");
    EXPECT_EQ(text(), L"既使");

    answer_summary(1);
    run(L"[set filereadonly on]");
    EXPECT_EQ(run(L"[CheckSuggestWords]"), L"Process/ReadOnly");
    run(L"[set filereadonly off]");
    EXPECT_EQ(text(), L"既使");

    for (const std::wstring_view command : {L"[spellcheck]", L"[cproofcheck all]"}) {
        said();
        EXPECT_EQ(run(command), L"");
        EXPECT_EQ(said(), L"none;");
    }
    EXPECT_TRUE(gSuggestCheck.hits.empty());
}

} // namespace
