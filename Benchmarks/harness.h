// Benchmarks register themselves, measure, and report rows that are printed as one table at the end:
//
//   const Benchmark kSorting("sort", [] {
//       const double ours = seconds([] { sort_lines(); });
//       const double vims = vim_seconds({"edit " + host_path(file)}, {"sort"});
//       report_ratio("sorting 400,000 lines, against Vim", ours, vims, 1.0);
//   });
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A benchmark that measures the process's memory runs in a fresh copy of the program: in a shared one, the pool and
// the heap hand it what the benchmarks before it freed, and its growth says nothing.
enum class Process { Shared, Own };

// Define one at namespace scope. `./dev bench FILTER` runs those whose names contain FILTER.
struct Benchmark {
    Benchmark(std::string_view name, std::function<void()> run, Process process = Process::Shared);
};

// How long `work` takes.
double seconds(const std::function<void()>& work);

// The shortest of several runs, which is the least disturbed by other programs. `prepare` precedes each, untimed.
double best_seconds(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});

// A row that is fine while `measured` is at most `limit`, both in `unit`.
void report(std::string_view what, double measured, double limit, std::string_view unit);

// A row that is fine while one time is at most `limit` times the other.
void report_ratio(std::string_view what, double measuredSeconds, double baselineSeconds, double limit);

// How long the host's Vim takes over the Ex commands `timed`, after `setup` and net of its start-up. The commands are
// UTF-8. Throws if one of them fails, so a search meant to find nothing needs `silent!`.
double vim_seconds(const std::vector<std::string>& setup, const std::vector<std::string>& timed);

// The host's name for a file, for use in Vim's commands.
std::string host_path(const std::filesystem::path& file);

// Ends the benchmark with the reason when a condition that its figures depend on does not hold.
void require(bool condition, const char* what);

// Big5 text of common characters in an order that does not repeat from line to line, CR LF after each line.
// `middle`, when given, stands in the middle of every line.
std::string big5_text(int lines, int charactersPerLine, std::string_view middle = {});
