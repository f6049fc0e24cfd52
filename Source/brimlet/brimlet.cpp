// A console tool for batch files: merges text files, waits, or plays a wave file. It always exits with 0.
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Tells the C runtime to hand a pattern over as it is, not as the names it matches.
int _dowildcard = 0;

namespace {

constexpr UINT kBig5 = 950;

constexpr std::wstring_view kHelp = L"求助：\n   brimlet /help\n"
                                    L"合併：\n   brimlet /merge c:\\LTP1???.txt c:\\output.txt\n"
                                    L"   將 C:\\LTP1???.txt 這些檔合併成 c:\\output.txt\n"
                                    L"暫停：\n   brimlet /sleep 1000\n"
                                    L"   表示暫停一秒\n"
                                    L"播放聲音：\n   brimlet /playwav wav檔名\n";

using Values = std::span<wchar_t*>;
using Stream = std::unique_ptr<FILE, decltype(&std::fclose)>;
using Search = std::unique_ptr<void, decltype(&FindClose)>;

void print_in(UINT codePage, std::wstring_view text) {
    const int units = static_cast<int>(text.size());
    const int byteCount = WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string bytes(byteCount, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), units, bytes.data(), byteCount, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Messages are Big5 everywhere; the name that stands for "%s" is in the system's code page.
void print(std::wstring_view message, std::wstring_view name = {}) {
    constexpr std::wstring_view kField = L"%s";
    const std::size_t field = message.find(kField);
    print_in(kBig5, message.substr(0, field));
    if (field != message.npos) {
        print_in(CP_ACP, name);
        print_in(kBig5, message.substr(field + kField.size()));
    }
}

// In text mode, so every line end comes out as CR LF and a Ctrl-Z ends an input.
Stream open_text(const std::wstring& path, const wchar_t* mode) {
    return {_wfopen(path.c_str(), mode), std::fclose};
}

bool append_file(const std::wstring& path, FILE* output) {
    const Stream input = open_text(path, L"rt");
    if (!input) {
        print(L"%s 無法開啟\n", path);
        return false;
    }
    print(L"正在合併 %s ...\n", path);
    std::array<char, 4096> piece;
    while (const std::size_t count = std::fread(piece.data(), 1, piece.size(), input.get())) {
        if (std::fwrite(piece.data(), 1, count, output) != count)
            return false;
    }
    return !std::ferror(input.get());
}

enum class MergeResult { NothingFound, Merged, Failed };

MergeResult append_matches(const std::wstring& pattern, const std::wstring& outputPath, FILE* output) {
    WIN32_FIND_DATAW match;
    const HANDLE handle = FindFirstFileW(pattern.c_str(), &match);
    if (handle == INVALID_HANDLE_VALUE)
        return MergeResult::NothingFound;
    const Search search(handle, FindClose);
    const std::wstring folder = pattern.substr(0, pattern.find_last_of(L"\\/") + 1);

    MergeResult result = MergeResult::NothingFound;
    do {
        const std::wstring path = folder + match.cFileName;
        std::error_code ignored;
        if ((match.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            std::filesystem::equivalent(path, outputPath, ignored))
            continue;
        if (!append_file(path, output))
            return MergeResult::Failed;
        result = MergeResult::Merged;
    } while (FindNextFileW(search.get(), &match));
    return GetLastError() == ERROR_NO_MORE_FILES ? result : MergeResult::Failed;
}

void merge_files(const std::wstring& pattern, const std::wstring& outputPath) {
    Stream output = open_text(outputPath, L"wt");
    if (!output) {
        print(L"目的檔檔名錯誤\n");
        return;
    }
    const MergeResult result = append_matches(pattern, outputPath, output.get());
    const bool allWritten = std::fflush(output.get()) == 0 && std::fclose(output.release()) == 0;
    if (result == MergeResult::Failed || !allWritten)
        print(L"合併失敗，%s 不完整！\n", outputPath);
    else if (result == MergeResult::Merged)
        print(L"合併完成，產生 %s。\n", outputPath);
    else
        print(L"找不到指定檔案 %s\n", pattern);
}

void run_merge(Values values) {
    if (!values.empty() && !std::wcschr(values[0], L'\\'))
        print(L"必須使用全路徑檔名\n");
    else if (values.size() < 2)
        print(kHelp);
    else
        merge_files(values[0], values[1]);
}

void run_sleep(Values values) {
    if (values.size() != 1)
        print(L"語法錯誤：brimlet /sleep 千分秒數\n");
    else
        Sleep(std::max(std::wcstol(values[0], nullptr, 10), 0L));
}

void run_playwav(Values values) {
    if (values.size() != 1)
        print(L"語法錯誤：brimlet /playwav 聲音檔名\n");
    else if (!PlaySoundW(values[0], nullptr, SND_FILENAME | SND_NODEFAULT)) // the default beep would count as success
        print(L"播放聲音失敗\n");
}

} // namespace

int wmain(int argumentCount, wchar_t** arguments) {
    const auto commandIs = [&](const wchar_t* word) { return _wcsicmp(arguments[1], word) == 0; };
    if (argumentCount < 2 || commandIs(L"/help")) {
        print(kHelp);
        return 0;
    }
    const Values values = Values(arguments, argumentCount).subspan(2);
    if (commandIs(L"/merge"))
        run_merge(values);
    else if (commandIs(L"/sleep"))
        run_sleep(values);
    else if (commandIs(L"/playwav"))
        run_playwav(values);
    return 0;
}
