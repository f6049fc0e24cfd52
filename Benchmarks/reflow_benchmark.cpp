// Reflowing and soft-wrapping take time in proportion to the lines.
#include "harness.h"

#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/model/lines.h"
#include "edit/reflow/fill.h"
#include "edit/reflow/soft_wrap.h"

namespace {

constexpr std::wstring_view kLine = L"天地玄黃，宇宙洪荒。日月盈昃 and a few words, 辰宿列張";

double reflow_seconds(int lines) {
    const std::vector<std::wstring_view> paragraph(lines, kLine);
    const FillSettings settings{4, 0, 69, {.keepBlanks = false, .fill = true}};
    return best_seconds(3, [&] { const std::vector<std::wstring> filled = reflow_text(paragraph, settings); });
}

double wrap_seconds(LineNo lines) {
    const ScopedValue width(gScreenReflow, 31);
    Document document;
    const std::wstring line = concat(kLine, kLine);
    for (LineNo lineNo = 0; lineNo < lines; ++lineNo)
        append_line(document, line);
    return best_seconds(3, [&] {
        wrap_all_lines(document);
        join_all_soft_lines(document);
    });
}

const Benchmark kReflow("reflow", [] {
    report_ratio("reflowing 200,000 lines, against 100,000", reflow_seconds(200'000), reflow_seconds(100'000), 2.5);
    report_ratio("soft-wrapping and joining 200,000 lines, against 100,000", wrap_seconds(200'000),
                 wrap_seconds(100'000), 2.5);
});

} // namespace
