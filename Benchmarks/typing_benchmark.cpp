// A typed key, from the dispatch through to the painted frame.
#include "harness.h"

#include "docstore/model/lines.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "screen/paint/refresh.h"
#include "screen/panes/pane.h"
#include "support/editor_state.h"

namespace {

constexpr LineNo kLines = 400'100;
constexpr int kKeys = 40;
constexpr int kRuns = 15;
constexpr std::wstring_view kLine = L"天地玄黃，宇宙洪荒。if (sun > 0) rise(); // 日月盈昃";

void type_keys() {
    for (int key = 0; key < kKeys; ++key)
        execute_key(L'a');
}

// Both places have a full screen of the same text around them.
double seconds_per_key(LineNo lineNo) {
    const auto prepare = [&] {
        replace_line_at(*gCurrentDocument, lineNo, kLine);
        cursor_to_line(lineNo);
        cursor_to_column(0);
        refresh_screen();
    };
    return best_seconds(kRuns, type_keys, prepare) / kKeys;
}

const Benchmark kTyping("typing", [] {
    reset_editor();
    for (LineNo line = 1; line < kLines; ++line)
        append_line(*gCurrentDocument, kLine);

    const double atTop = seconds_per_key(9);
    report_ratio("a typed key on line 400,000, against line 10", seconds_per_key(399'999), atTop, 1.2);
    report("rows that a typed key repaints", gCurrentPane->painted->rowsDrawn, 1, "rows");

    constexpr double kFrameMilliseconds = 16;
    report("a typed key in plain text", atTop * 1000, kFrameMilliseconds, "ms");
    gCurrentDocument->fileName += L".c";
    report("a typed key in coloured C", seconds_per_key(9) * 1000, kFrameMilliseconds, "ms");
    reset_editor();
});

} // namespace
