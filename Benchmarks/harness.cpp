#include "harness.h"

#include "StdLib/path.h"
#include "StdLib/process.h"
#include "docstore/settings/folders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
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

struct Registered {
    std::function<void()> run;
    Process process;
};

std::multimap<std::string, Registered>& benchmarks() {
    static std::multimap<std::string, Registered> registered;
    return registered;
}

// How a copy of the program that runs one benchmark alone is asked to, and where it leaves its rows.
constexpr std::wstring_view kAloneSwitch = L"--alone";

// One row a line, its fields between tabs, which no row's text holds.
void write_rows(const std::filesystem::path& file) {
    std::ofstream out(file);
    for (const Row& row : gRows)
        out << row.what << '\t' << row.measured << '\t' << row.limit << '\t' << row.unit << '\t' << row.detail << '\n';
    if (!out.flush())
        throw std::runtime_error("the rows could not be written");
}

void read_rows(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        for (std::size_t start = 0, tab = 0; tab != std::string::npos; start = tab + 1) {
            tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
        }
        if (fields.size() != 5)
            throw std::runtime_error("a row came back damaged");
        gRows.push_back({fields[0], std::stod(fields[1]), std::stod(fields[2]), fields[3], fields[4]});
    }
}

void run_in_own_process(const std::string& name) {
    wchar_t program[MAX_PATH];
    const std::wstring self(program, GetModuleFileNameW(nullptr, program, MAX_PATH));
    const std::filesystem::path rows =
        std::filesystem::temp_directory_path() / ("bench-rows-" + std::to_string(GetCurrentProcessId()) + ".txt");
    const KernelHandle process =
        start_program(self, {std::wstring(kAloneSwitch), std::filesystem::path(name).wstring(), rows.wstring()});
    if (!process)
        throw std::runtime_error("its own process did not start");
    const std::optional<DWORD> exitCode = wait_for_exit(process);
    const auto forget_rows = [&] {
        std::error_code ignored;
        std::filesystem::remove(rows, ignored);
    };
    if (exitCode != EXIT_SUCCESS) {
        forget_rows();
        throw std::runtime_error("its own process failed");
    }
    read_rows(rows);
    forget_rows();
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

bool run_benchmark(const std::string& name, const Registered& benchmark) {
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    try {
        if (benchmark.process == Process::Own)
            run_in_own_process(name);
        else
            benchmark.run();
        return true;
    } catch (const std::exception& error) {
        std::printf("    FAILED: %s\n", error.what());
        return false;
    }
}

} // namespace

Benchmark::Benchmark(std::string_view name, std::function<void()> run, Process process) {
    benchmarks().emplace(name, Registered{std::move(run), process});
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
    // A copy started by run_in_own_process: the one benchmark, its rows to the file, and no table.
    if (argc == 4 && argv[1] == kAloneSwitch) {
        const auto found = benchmarks().find(std::filesystem::path(argv[2]).string());
        if (found == benchmarks().end())
            return EXIT_FAILURE;
        try {
            found->second.run();
            write_rows(argv[3]);
            return EXIT_SUCCESS;
        } catch (const std::exception& error) {
            std::printf("    FAILED: %s\n", error.what());
            return EXIT_FAILURE;
        }
    }
    const std::string filter = argc > 1 ? std::filesystem::path(argv[1]).string() : "";
    bool completed = true;
    for (const auto& [name, benchmark] : benchmarks())
        if (name.find(filter) != std::string::npos)
            completed &= run_benchmark(name, benchmark);
    if (gRows.empty()) {
        std::puts("Nothing was measured.");
        return EXIT_FAILURE;
    }
    print_table();
    return completed && std::ranges::all_of(gRows, &Row::ok) ? EXIT_SUCCESS : EXIT_FAILURE;
}
