// Pasting, deleting and undoing many lines take time in proportion to their number.
#include "harness.h"

#include "StdLib/format.h"
#include "docstore/model/lines.h"
#include "edit/clipboard/clipboard.h"
#include "edit/undo/undo.h"
#include "macro/interpreter/run.h"
#include "support/editor_state.h"

namespace {

constexpr int kLines = 100'000;
constexpr int kRuns = 5;
constexpr double kLimitForTwiceAsMany = 2.5;

struct Times {
    double paste = HUGE_VAL;
    double remove = HUGE_VAL;
    double undo = HUGE_VAL;
};

// One user action, which must leave that many lines.
double action_seconds(std::wstring_view macro, LineNo linesAfter) {
    gUserActionStart = true;
    const double taken = seconds([&] { run_macro(macro); });
    if (gCurrentDocument->totalLines != linesAfter)
        throw std::runtime_error("the edit did not happen");
    return taken;
}

Times best_times(int lines) {
    ClipText clip;
    for (int line = 0; line < lines; ++line)
        clip.text += formatted(L"第 %d 行：春眠不覺曉，處處聞啼鳥。 some Latin words\r\n", line);
    clip.text += L"end";
    Times best;
    for (int run = 0; run < kRuns; ++run) {
        reset_editor();
        if (!write_clipboard(clip))
            throw std::runtime_error("the clipboard is busy");
        best.paste = std::min(best.paste, action_seconds(L"[paste clipboard]", lines + 1));
        run_macro(L"[mark line][top][mark line]");
        best.remove = std::min(best.remove, action_seconds(L"[delete mark]", 1));
        best.undo = std::min(best.undo, action_seconds(L"[undo]", lines + 1));
    }
    reset_editor();
    return best;
}

const Benchmark kEditing("editing", [] {
    const Times single = best_times(kLines);
    const Times twice = best_times(2 * kLines);
    report_ratio("pasting 200,000 lines, against 100,000", twice.paste, single.paste, kLimitForTwiceAsMany);
    report_ratio("deleting 200,000 lines, against 100,000", twice.remove, single.remove, kLimitForTwiceAsMany);
    report_ratio("undoing that, against 100,000", twice.undo, single.undo, kLimitForTwiceAsMany);
    // Under Wine a program that starts while this process, busy measuring and reading no messages, still owns
    // 200,000 lines on the clipboard waits five seconds for it; later benchmarks must not pay for that.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
});

} // namespace
