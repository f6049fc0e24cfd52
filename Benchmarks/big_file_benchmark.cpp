// Opening, saving and walking through a file of 1 GB, which stays on disk in blocks.
#include "harness.h"

#include "StdLib/file.h"
#include "docstore/files/open.h"
#include "docstore/files/save.h"
#include "docstore/model/big_file.h"
#include "docstore/model/lines.h"
#include "support/scratch_directory.h"

#include <psapi.h>

#include <fstream>

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr std::int64_t kFileBytes = 1024 * kMegabyte;

double resident_bytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize);
}

// Lines of 20 to 120 characters, in pieces of a megabyte.
void write_lines(const std::wstring& path) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    std::string piece;
    int lineNo = 0;
    for (std::int64_t written = 0; written < kFileBytes; written += std::ssize(piece)) {
        piece.clear();
        while (std::ssize(piece) < kMegabyte) {
            piece += "line " + std::to_string(lineNo) + ' ';
            piece.append(15 + lineNo % 101, static_cast<char>('a' + lineNo % 26));
            piece += "\r\n";
            ++lineNo;
        }
        out << piece;
    }
}

void flush_file(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    require(file != INVALID_HANDLE_VALUE, "the file did not open");
    const bool flushed = FlushFileBuffers(file);
    CloseHandle(file);
    require(flushed, "the file was not flushed");
}

// On the disk before anything is timed, so that the system writing it out later cannot slow down one measurement and
// not another.
void write_big_file(const std::wstring& path) {
    write_lines(path);
    flush_file(path);
}

double read_seconds(const std::wstring& path) {
    return seconds([&] {
        std::optional<InputFile> file = InputFile::open(path);
        std::vector<char> buffer(4 * kMegabyte);
        while (file && file->read(buffer) == buffer.size()) {
        }
    });
}

// A save may report success only once the new file is on the disk, so the copy it is measured against is flushed as
// well: a copy left in the system's cache would leave the disk's own time out of one side only.
double copy_seconds(const std::wstring& from, const std::wstring& to) {
    return seconds([&] {
        require(CopyFileW(from.c_str(), to.c_str(), FALSE), "no copy");
        flush_file(to);
    });
}

int resident_blocks(const Document& document) {
    return static_cast<int>(std::ranges::count(document.blocks, true, &BigFileBlock::resident));
}

const Benchmark kBigFiles("bigfile", [] {
    const ScratchDirectory scratch;
    const std::wstring file = scratch.path(L"big.txt");
    write_big_file(file);
    const double reading = std::min(read_seconds(file), read_seconds(file));

    const double before = resident_bytes();
    Document* document = nullptr;
    const double opening = seconds([&] { document = open_document(file); });
    require(document && !document->blocks.empty(), "it did not open as a big file");
    report_ratio("opening 1 GB, against reading it once", opening, reading, 2);
    report("memory for an open file of 1 GB", (resident_bytes() - before) / kMegabyte, 150, "MB");

    replace_line_at(*document, document->totalLines / 2, L"changed");
    const double saving = seconds([] { require(save_document(), "it did not save"); });
    const double copying = copy_seconds(file, scratch.path(L"copy.txt"));
    report_ratio("saving 1 GB after one edit, against copying it with a flush", saving, copying, 2);

    int mostBlocks = 0;
    for (LineNo lineNo = 0; lineNo < document->totalLines; lineNo += 1000) {
        require(find_line(*document, lineNo) != nullptr, "a line could not be read");
        mostBlocks = std::max(mostBlocks, resident_blocks(*document));
    }
    report("blocks in memory while walking through 1 GB", mostBlocks, gBigFileSettings.residentBlockLimit, "blocks");
    report("memory after that walk, per block in memory, against a block's size",
           (resident_bytes() - before) / (std::max(mostBlocks, 1) * gBigFileSettings.blockMb * kMegabyte), 3, "x");
    free_document(*document);
});

} // namespace
