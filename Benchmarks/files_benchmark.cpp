// Loading, saving and walking through a Big5 text of 32 MB and 400,000 lines.
#include "harness.h"

#include "docstore/files/open.h"
#include "docstore/files/save.h"
#include "docstore/model/lines.h"
#include "support/scratch_directory.h"

#include <psapi.h>

namespace {

constexpr int kLines = 400'000;
constexpr int kCharactersPerLine = 39;
constexpr int kRuns = 3;

double resident_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize);
}

double walk_seconds(Document& document, LineNo from, LineNo step) {
    return best_seconds(
        kRuns,
        [&] {
            while (!move_lines(document, step)) {
            }
        },
        [&] { goto_line(document, from); });
}

Document* open_big5(const std::wstring& file) {
    Document* document = open_document(file);
    require(document && document->totalLines == kLines && document->codePage == kCodePageBig5, "it did not load");
    return document;
}

// What the process grows by while it opens the file, with the file's text no longer held by the benchmark.
const Benchmark kMemory(
    "files memory",
    [] {
        const ScratchDirectory scratch;
        std::string bytes = big5_text(kLines, kCharactersPerLine);
        const std::wstring file = scratch.write(L"big5.txt", bytes);
        const double size = static_cast<double>(bytes.size());
        std::string().swap(bytes);

        const double before = resident_bytes();
        open_big5(file);
        report("memory for 32 MB of Big5, against its size", (resident_bytes() - before) / size, 3, "x");
    },
    Process::Own);

const Benchmark kFiles("files", [] {
    const ScratchDirectory scratch;
    const std::string bytes = big5_text(kLines, kCharactersPerLine);
    const std::wstring file = scratch.write(L"big5.txt", bytes);
    Document* document = open_big5(file);

    report_ratio("stepping up 400,000 lines, against down", walk_seconds(*document, kLines - 1, -1),
                 walk_seconds(*document, 0, 1), 1.5);

    const double ours = best_seconds(
        kRuns, [&] { require(open_document(file) && save_document(), "it did not save"); },
        [] { free_document(*gCurrentDocument); });
    free_document(*gCurrentDocument);
    require(scratch.read(L"big5.txt") == bytes, "the saved file differs");
    report_ratio("loading and saving 32 MB of Big5, against Vim", ours,
                 vim_seconds({}, {"edit ++enc=cp950 " + host_path(file), "write"}), 1);
});

} // namespace
