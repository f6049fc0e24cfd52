// Times the host's Vim. Wine can start a host program but not wait for it, so Vim times itself and answers in a file.
#include "harness.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kVimTimeLimit = 5min;

void write_script(const std::filesystem::path& script, const std::filesystem::path& answer,
                  const std::vector<std::string>& setup, const std::vector<std::string>& timed) {
    std::ofstream out(script, std::ios::binary);
    out << "set encoding=utf-8\ntry\n";
    for (const std::string& command : setup)
        out << command << '\n';
    out << "let start = reltime()\n";
    for (const std::string& command : timed)
        out << command << '\n';
    out << "let answer = trim(reltimestr(reltime(start)))\n"
        << "catch\nlet answer = v:exception\nendtry\n"
        << "call writefile([answer], '" << host_path(answer) << "')\nqall!\n";
}

void start_vim(const std::filesystem::path& script) {
    std::wstring command = L"vim -N -u NONE -i NONE -n -es -S " + script.filename().wstring();
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{}; // Stays empty for a host program: there are no handles to close.
    if (!CreateProcessW(L"Z:\\usr\\bin\\vim", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        script.parent_path().c_str(), &startup, &process))
        throw std::runtime_error("cannot start Vim");
}

std::string await_line(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + kVimTimeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file);
        if (std::string line; std::getline(in, line) && !in.eof())
            return line;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("Vim did not answer");
}

} // namespace

std::string host_path(const std::filesystem::path& file) {
    using UnixFileName = char* (*)(const wchar_t*);
    const auto address =
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name"));
    char* const name = address ? reinterpret_cast<UnixFileName>(address)(file.c_str()) : nullptr;
    if (!name)
        throw std::runtime_error("the host has no name for " + file.string());
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

double vim_seconds(const std::vector<std::string>& setup, const std::vector<std::string>& timed) {
    const auto script = std::filesystem::temp_directory_path() / "benchmark.vim";
    const auto answerFile = std::filesystem::temp_directory_path() / "benchmark.answer";
    std::filesystem::remove(answerFile);
    write_script(script, answerFile, setup, timed);
    start_vim(script);
    const std::string answer = await_line(answerFile);
    if (answer.starts_with("Vim"))
        throw std::runtime_error(answer);
    return std::stod(answer);
}
