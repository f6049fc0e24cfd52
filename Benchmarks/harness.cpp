#include "harness.h"

#include "StdLib/path.h"
#include "docstore/settings/folders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

struct Row {
    std::string what;
    double measured;
    double limit;
    std::string unit;
    std::string detail;

    bool ok() const { return measured <= limit; }
};

std::vector<Row> gRows;

std::multimap<std::string, std::function<void()>>& benchmarks() {
    static std::multimap<std::string, std::function<void()>> registered;
    return registered;
}

void print_table() {
    int width = 0;
    for (const Row& row : gRows)
        width = std::max(width, static_cast<int>(row.what.size()));
    std::printf("\n%-*s %10s %13s\n", width, "", "measured", "limit");
    for (const Row& row : gRows)
        std::printf("%-*s %10.2f %-2s %10.2f %-2s  %-4s  %s\n", width, row.what.c_str(), row.measured, row.unit.c_str(),
                    row.limit, row.unit.c_str(), row.ok() ? "ok" : "MISS", row.detail.c_str());
}

bool run_benchmark(const std::string& name, const std::function<void()>& run) {
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    try {
        run();
        return true;
    } catch (const std::exception& error) {
        std::printf("    FAILED: %s\n", error.what());
        return false;
    }
}

} // namespace

Benchmark::Benchmark(std::string_view name, std::function<void()> run) {
    benchmarks().emplace(name, std::move(run));
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best_seconds(int runs, const std::function<void()>& work, const std::function<void()>& prepare) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        if (prepare)
            prepare();
        best = std::min(best, seconds(work));
    }
    return best;
}

void report(std::string_view what, double measured, double limit, std::string_view unit) {
    gRows.push_back({std::string(what), measured, limit, std::string(unit)});
}

void report_ratio(std::string_view what, double measuredSeconds, double baselineSeconds, double limit) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "%.3g s against %.3g s", measuredSeconds, baselineSeconds);
    gRows.push_back({std::string(what), measuredSeconds / baselineSeconds, limit, "x", detail});
}

void require(bool condition, const char* what) {
    if (!condition)
        throw std::runtime_error(what);
}

std::string big5_text(int lines, int charactersPerLine, std::string_view middle) {
    std::string bytes;
    unsigned seed = 1;
    for (int line = 0; line < lines; ++line) {
        for (int count = 0; count < charactersPerLine; ++count) {
            if (count == charactersPerLine / 2)
                bytes += middle;
            seed = seed * 1103515245 + 12345;
            bytes += static_cast<char>(0xA4 + (seed >> 16) % 24);
            bytes += static_cast<char>(0xA1 + (seed >> 8) % 94);
        }
        bytes += "\r\n";
    }
    return bytes;
}

int wmain(int argc, wchar_t** argv) {
    // What the program keeps beside itself or in the personal folder, such as its width cache and the backups that
    // a save makes, goes beside the benchmarks and not into the folder they were started from.
    wchar_t program[MAX_PATH];
    gProgramDir = folder_of({program, GetModuleFileNameW(nullptr, program, MAX_PATH)});
    gUserDir = gProgramDir;
    const std::string filter = argc > 1 ? std::filesystem::path(argv[1]).string() : "";
    bool completed = true;
    for (const auto& [name, run] : benchmarks())
        if (name.find(filter) != std::string::npos)
            completed &= run_benchmark(name, run);
    if (gRows.empty()) {
        std::puts("Nothing was measured.");
        return EXIT_FAILURE;
    }
    print_table();
    return completed && std::ranges::all_of(gRows, &Row::ok) ? EXIT_SUCCESS : EXIT_FAILURE;
}
