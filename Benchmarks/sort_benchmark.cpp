// Sorting takes time in proportion to the lines, near enough, and keeps up with Vim's.
#include "harness.h"

#include "StdLib/format.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/lines.h"
#include "macro/interpreter/run.h"
#include "support/editor_state.h"

#include <fstream>
#include <random>

#include <windows.h>

namespace {

constexpr int kRuns = 3;

// Shuffled, so that the sort has work to do, and the same on every run.
std::vector<std::wstring> shuffled_lines(int lines) {
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<std::size_t>(lines));
    for (int line = 0; line < lines; ++line)
        texts.push_back(formatted(L"第 %d 行：春眠不覺曉 line %d", (line * 7919) % lines, line));
    std::ranges::shuffle(texts, std::mt19937(2026));
    return texts;
}

void fill_document(const std::vector<std::wstring>& texts) {
    reset_editor();
    Document& document = *gCurrentDocument;
    delete_lines(document, 0, document.totalLines);
    replace_line_at(document, 0, texts.front());
    for (std::size_t k = 1; k < texts.size(); ++k)
        append_line(document, texts[k]);
}

double sort_seconds(int lines, std::wstring_view macro = L"[sort]") {
    const std::vector<std::wstring> texts = shuffled_lines(lines);
    const double taken = best_seconds(
        kRuns, [&] { run_macro(macro); }, [&] { fill_document(texts); });
    reset_editor();
    return taken;
}

double vim_sort_seconds(int lines) {
    const auto file = std::filesystem::temp_directory_path() / "sort.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::wstring& text : shuffled_lines(lines))
            out << encode(text, CP_UTF8) << '\n';
    }
    return vim_seconds({"edit " + host_path(file)}, {"sort"});
}

const Benchmark kSort("sort", [] {
    report_ratio("sorting 200,000 lines, against 100,000", sort_seconds(200'000), sort_seconds(100'000), 2.5);
    report_ratio("the same, to be undone", sort_seconds(200'000, L"[sort /B]"), sort_seconds(100'000, L"[sort /B]"),
                 2.5);
    report_ratio("sorting 400,000 lines, against Vim", sort_seconds(400'000), vim_sort_seconds(400'000), 1.0);
});

} // namespace
