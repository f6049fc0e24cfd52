// The program killed at random moments while it saves, over and over: the file is always one whole version, old or
// new. TAVOLEX_SOAK_KILLS says how many times (`./dev soak` kills it a hundred times).
#include "soak/soak.h"
#include "ui/ui_test.h"

#include <random>

namespace {

using KilledWhileSaving = UiTest;

// Every save adds one "x" at the start, so each whole version is some x's and then the text.
constexpr std::wstring_view kSaveForEver = L"/D=[do %n=1;%n<1000000;%n=%n+1][top][put x][save][end] draft.txt";

std::string draft_text() {
    std::string text;
    for (int line = 0; text.size() < 3'000'000; ++line)
        text += "line " + std::to_string(line) + " of the only copy\r\n";
    return text;
}

bool is_one_version(const std::string& bytes, const std::string& original) {
    const std::size_t added = bytes.find_first_not_of('x');
    return added != std::string::npos && bytes.compare(added, std::string::npos, original) == 0;
}

// Without opening the file: a reader that holds it would make the program's saves fail, as it should.
std::int64_t size_of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST_F(KilledWhileSaving, LeavesTheOldOrTheNewFileWhole) {
    const std::string original = draft_text();
    const std::wstring draft = folder.write(L"draft.txt", original);
    std::mt19937 random(soak_seed());
    const int kills = soak_count("TAVOLEX_SOAK_KILLS", 3);
    std::int64_t lastSize = std::ssize(original);
    for (int kill = 1; kill <= kills; ++kill) {
        {
            const RunningProgram editor = start(kSaveForEver);
            // Once it has saved anew, somewhere within the next saves.
            ASSERT_TRUE(eventually([&] { return size_of(draft) > lastSize; })) << "kill " << kill;
            Sleep(std::uniform_int_distribution<DWORD>(0, 400)(random));
        }
        const std::string bytes = folder.read(L"draft.txt");
        ASSERT_TRUE(is_one_version(bytes, original)) << "kill " << kill << ": " << bytes.size() << " bytes";
        lastSize = std::ssize(bytes);
        report_soak_progress(kill, kills, 10);
    }
}

} // namespace
