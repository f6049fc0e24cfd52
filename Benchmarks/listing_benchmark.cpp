// Listing a folder with descriptions takes time in proportion to its files.
#include "harness.h"

#include "StdLib/format.h"
#include "StdLib/text.h"
#include "docstore/browse/navigation.h"
#include "docstore/encoding/code_pages.h"
#include "docstore/model/lines.h"
#include "support/editor_state.h"
#include "support/scratch_directory.h"

#include <fstream>

#include <windows.h>

namespace {

constexpr int kRuns = 3;

// Empty files with names of varied length, and a description for each in a description file.
void fill_folder(const ScratchDirectory& folder, int files) {
    std::ofstream descriptions(std::filesystem::path(folder.path(L"descript.ion")), std::ios::binary);
    for (int file = 0; file < files; ++file) {
        const std::wstring name = formatted(L"檔案 %d%.*s.txt", (file * 7919) % files, file % 9, L"abcdefghi");
        std::ofstream(std::filesystem::path(folder.path(name)), std::ios::binary);
        descriptions << encode(formatted(L"\"%s\" 第 %d 個檔案的說明\r\n", name, file), CP_UTF8);
    }
}

double listing_seconds(int files) {
    const ScratchDirectory folder;
    fill_folder(folder, files);
    const std::wstring pattern = folder.path() + L"\\*.*";
    const double taken = best_seconds(
        kRuns, [&] { require(list_files(pattern, ListingStart::NewHistory), "the folder was not listed"); });
    require(gCurrentDocument->totalLines >= files, "some files were not listed");
    require(contains(line_text(*gCurrentDocument, last_line_no(*gCurrentDocument)), L"的說明"),
            "the descriptions were not shown");
    reset_editor();
    return taken;
}

const Benchmark kListing("listing", [] {
    report_ratio("listing 20,000 files with descriptions, against 10,000", listing_seconds(20'000),
                 listing_seconds(10'000), 2.5);
});

} // namespace
