// A cursor step with the Markdown preview open, against one with it closed. The preview's browser is the tests'
// stand-in, which loads nothing: what is measured is the editor's own share, the block count for the scroll.
#include "harness.h"

#include "docstore/model/lines.h"
#include "edit/services.h"
#include "macro/interpreter/run.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_table.h"
#include "output/services.h"
#include "output/web/fake_browser.h"
#include "screen/paint/refresh.h"
#include "support/editor_state.h"

namespace {

constexpr LineNo kLines = 10'000;
constexpr LineNo kCursorLine = 5'000;
constexpr int kSteps = 40;
constexpr int kRuns = 15;

// Down and up again, inside the window, so that nothing scrolls; each step is a key with its frame.
void step_cursor() {
    for (int step = 0; step < kSteps; ++step)
        execute_key(step % 2 == 0 ? kKeyDown : kKeyUp);
}

double seconds_per_step() {
    const auto prepare = [] {
        cursor_to_line(kCursorLine);
        refresh_screen();
    };
    return best_seconds(kRuns, step_cursor, prepare) / kSteps;
}

const Benchmark kPreview("preview", [] {
    reset_editor();
    const FakeBrowsers browsers;
    for (LineNo line = 1; line < kLines; ++line)
        append_line(*gCurrentDocument, line % 3 == 0 ? L"" : L"天地玄黃，*宇宙*洪荒。日月盈昃，`辰宿`列張。");
    const double closed = seconds_per_step();
    run_macro(L"[markdown.show]");
    require(markdown_preview_open(), "the preview opens");
    refresh_markdown_preview();
    const double open = seconds_per_step();
    report_ratio("a cursor step on line 5,000 of 10,000 with the preview open, against closed", open, closed, 1.5);
    run_macro(L"[markdown.hide]");
    reset_editor();
});

} // namespace
