// A key typed in a table's cell, which edits a scratch copy of the field and writes it back.
#include "harness.h"

#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "edit/services.h"
#include "macro/keys/dispatch.h"
#include "screen/paint/refresh.h"
#include "support/editor_state.h"

#include <array>

namespace {

constexpr LineNo kLines = 100'100;
constexpr int kKeys = 40;
constexpr int kRuns = 15;
constexpr std::wstring_view kText = L"天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。";

// Two cells side by side, the first wide enough for every key typed.
std::array<std::wstring, 5> table_lines() {
    const std::wstring wide(30, L'─');
    const std::wstring blanks(60, L' ');
    return {concat(L"┌", wide, L"┬──┐"), concat(L"│", blanks, L"│右  │"), concat(L"│", blanks, L"│    │"),
            concat(L"└", wide, L"┴──┘"), std::wstring(kText)};
}

void type_keys() {
    for (int key = 0; key < kKeys; ++key)
        execute_key(L'a');
}

double seconds_per_key(LineNo topLineNo) {
    const auto prepare = [&] {
        leave_form();
        const auto lines = table_lines();
        for (std::size_t offset = 0; offset < lines.size(); ++offset)
            replace_line_at(*gCurrentDocument, topLineNo + static_cast<LineNo>(offset), lines[offset]);
        cursor_to_line(topLineNo + 1);
        cursor_to_column(2);
        enter_form();
        refresh_screen();
    };
    const double perKey = best_seconds(kRuns, type_keys, prepare) / kKeys;
    require(in_form_mode() && line_text(*gCurrentDocument, topLineNo + 1).starts_with(L"│aaaa"), "typing in the cell");
    return perKey;
}

const Benchmark kFormTyping("form", [] {
    reset_editor();
    for (LineNo line = 1; line < kLines; ++line)
        append_line(*gCurrentDocument, kText);

    const double atTop = seconds_per_key(9);
    report_ratio("a key typed in a cell on line 100,000, against line 10", seconds_per_key(99'999), atTop, 1.2);
    constexpr double kFrameMilliseconds = 16;
    report("a key typed in a cell", atTop * 1000, kFrameMilliseconds, "ms");
    reset_editor();
});

} // namespace
