// Searching and replacing in a Big5 text of 400,000 lines, against Vim.
#include "harness.h"

#include "aids/search/search_state.h"
#include "docstore/files/open.h"
#include "docstore/model/lines.h"
#include "edit/undo/undo.h"
#include "macro/interpreter/run.h"
#include "macro/variables/results.h"
#include "support/editor_state.h"
#include "support/scratch_directory.h"

#include "aids/search/search_state.h"

namespace {

constexpr int kLines = 400'000;
constexpr int kCharactersPerLine = 39;
constexpr int kRuns = 3;
// 舊 in Big5, once in the middle of every line.
constexpr std::string_view kOldBig5 = "\xC2\xC2";

// One user action.
void act(std::wstring_view macro) {
    gUserActionStart = true;
    run_macro(macro);
}

const Benchmark kSearch("search", [] {
    const ScratchDirectory scratch;
    const std::wstring file = scratch.write(L"search.txt", big5_text(kLines, kCharactersPerLine, kOldBig5));
    const std::string vimFile = "edit ++enc=cp950 " + host_path(file);
    const auto open = [&] {
        reset_editor();
        require(open_document(file) && gCurrentDocument->totalLines == kLines, "it did not load");
    };

    const double replacing = best_seconds(
        kRuns,
        [] {
            act(L"[C/舊/新/*]");
            require(gSearchCount == kLines, "it did not replace every line");
        },
        open);
    report_ratio("replacing one hit in each of 400,000 lines, against Vim", replacing,
                 vim_seconds({vimFile}, {"%s/舊/新/"}), 1);

    open();
    const double down = best_seconds(kRuns, [] {
        act(L"[top][/找不到/]");
        require(!gSearchFound, "it found something");
    });
    report_ratio("searching 400,000 lines down for nothing, against Vim", down,
                 vim_seconds({vimFile}, {"silent! /找不到/"}), 1);
    const double up = best_seconds(kRuns, [] {
        act(L"[bottom][/找不到/-]");
        require(!gSearchFound, "it found something");
    });
    report_ratio("searching 400,000 lines up for nothing, against Vim", up,
                 vim_seconds({vimFile, "normal G$"}, {"silent! ?找不到?"}), 1);
    reset_editor();
});

} // namespace
