// `CheckSuggestWords`, and `spellcheck` and `cproofcheck`, which run it looking no word up.
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "aids/ime/native_mode.h"
#include "aids/suggest/suggest_check.h"
#include "aids/suggest/suggestion_dialog.h"
#include "docstore/encoding/text_file.h"
#include "docstore/model/lines.h"
#include "docstore/model/working_line.h"
#include "docstore/settings/folders.h"
#include "docstore/settings/messages.h"
#include "edit/services.h"
#include "macro/interpreter/command.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "screen/services.h"

namespace {

constexpr std::wstring_view kListName = L"SuggestWords.txt";

// Kept between checks, and read again when one of its files changed.
std::optional<SuggestWordList> gWordList;
bool gLookNothingUp = false; // spelling and proofreading modes

SuggestWordList& load_suggest_words() {
    if (!gWordList || gWordList->changed_on_disk())
        gWordList = SuggestWordList::read(kListName);
    return *gWordList;
}

LineNo first_line_of_scope(const CommandArgs& args) {
    const std::wstring_view scope = args.token(1);
    if (scope.size() >= 7 && equals_ignoring_case(scope.substr(0, 7), L"CURRENT"))
        return gCurrentDocument->currentLineNo;
    return 0;
}

// A temporary file of its own, which the check deletes when it ends.
std::optional<std::wstring> write_suggest_summary(const SuggestWordList& list) {
    std::wstring name(MAX_PATH, L'\0');
    if (GetTempFileNameW(gTempDir.c_str(), L"QX", 0, name.data()) == 0)
        return std::nullopt;
    name.resize(wcslen(name.c_str()));
    if (!write_text_lines(name, suggest_summary_lines(list), {.codePage = kCodePageUtf16Le, .bom = true})) {
        DeleteFileW(name.c_str());
        return std::nullopt;
    }
    return name;
}

void go_to_hit(const SuggestHit& hit) {
    cursor_to_line(hit.lineNo);
    cursor_to_index(hit.index);
    refresh_screen();
}

// One step of the walk: offers the hit's suggestions, replaces it with the one chosen, and tells where to go next.
std::optional<std::size_t> choose_suggestion(const SuggestWordList& list, std::size_t current) {
    const SuggestHit& hit = gSuggestCheck.hits[current];
    go_to_hit(hit);
    const SuggestionAnswer answer = gAskSuggestion(list.entries()[hit.entry].all_suggestions());
    if (answer.chosen)
        set_string_result(*answer.chosen);
    if (answer.chosen && !replace_hit(current, *answer.chosen))
        return std::nullopt;
    return answer.next == HitMove::Stop ? std::nullopt : hit_after_move(current, answer.next);
}

void walk_hits(const SuggestWordList& list) {
    cmd_push_input();
    ime_set_native_mode(false);
    const ScopeExit restore(cmd_pop_input);
    for (std::optional<std::size_t> current = hit_after_move(std::nullopt, HitMove::First); current;)
        current = choose_suggestion(list, *current);
}

// A replacement that is longer or shorter than its word may leave the paragraph ragged. From the last to the first,
// so that each reflow leaves the lines of those before it where they were.
void reflow_replaced_paragraphs() {
    if (!gMarginsOn)
        return;
    for (auto hit = gSuggestCheck.hits.rbegin(); hit != gSuggestCheck.hits.rend(); ++hit) {
        if (!hit->replaced() || hit->part == HitPart::Second)
            continue;
        if (line_has_box_joint(line_text(*gCurrentDocument, hit->lineNo)))
            continue;
        cursor_to_line(hit->lineNo);
        // The paragraph keeps its own indentation, not whatever the last reflow left.
        const LineMargins margins = line_margins(*gCurrentDocument, hit->lineNo);
        gContinuationIndent = margins.left;
        gFirstLineIndent = margins.first;
        reflow_paragraph(ReflowMode::Forms);
    }
}

void act_on_hits(const SuggestWordList& list, int button) {
    if (button != 1 && button != 3)
        return;
    if (is_read_only(*gCurrentDocument)) {
        gErrorKey = L"Process/ReadOnly";
        return;
    }
    if (button == 1)
        replace_all_hits(list);
    else
        walk_hits(list);
    if (!error_pending())
        reflow_replaced_paragraphs();
}

void run_check(const CommandArgs& args) {
    SuggestWordList& list = load_suggest_words();
    drop_current_mark();
    Document& document = *gCurrentDocument;
    SuggestWordList nothing;
    gSuggestCheck = {&document,
                     scan_suggest_words(document, gLookNothingUp ? nothing : list, first_line_of_scope(args))};
    const ScopeExit forget([] { gSuggestCheck = {}; });
    if (gSuggestCheck.hits.empty()) {
        call_command(L"NoSuggestWords");
        return;
    }
    refresh_screen();
    leave_form();
    const std::optional<std::wstring> summary = write_suggest_summary(list);
    const ScopeExit removeSummary([&summary] {
        if (summary)
            DeleteFileW(summary->c_str());
    });
    // A button left by an earlier dialog must not replace anything unasked.
    gPushButton = kCancelButton;
    if (summary)
        call_command(L"SuggestSummarize", {*summary});
    const int button = summary ? gPushButton : kCancelButton;
    if (error_pending())
        return;
    call_command(L"suggest_hint");
    act_on_hits(list, button);
    const bool failed = error_pending();
    gSuggestCheck = {};
    if (!failed)
        call_command(L"filemsg");
    if (line_has_box_joint(gLineBuf))
        reenter_form();
    refresh_screen();
}

void cmd_CheckSuggestWords(const CommandArgs& args) {
    run_check(args);
}

void cmd_spellcheck(const CommandArgs& args) {
    const ScopedValue mode(gLookNothingUp, true);
    run_check(args);
}

void cmd_cproofcheck(const CommandArgs& args) {
    const ScopedValue mode(gLookNothingUp, true);
    run_check(args);
}

constexpr CommandEntry kSuggestCommands[] = {
    {L"CheckSuggestWords", cmd_CheckSuggestWords},
    {L"spellcheck", cmd_spellcheck},
    {L"cproofcheck", cmd_cproofcheck},
};
const Registration kCommandsRegistered(kSuggestCommands);

} // namespace
