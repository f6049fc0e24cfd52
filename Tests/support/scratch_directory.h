// An empty folder of a test's own, removed with all it holds. It uses none of the file code that is under test.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory() {
        static int count = 0;
        const std::string name = "scratch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
        root_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(root_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        for (const std::wstring& name : names())
            SetFileAttributesW(path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::wstring path() const { return root_; }
    std::wstring path(std::wstring_view name) const { return root_ / name; }

    // Returns the file's path.
    std::wstring write(std::wstring_view name, std::string_view bytes) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return path(name);
    }

    std::string read(std::wstring_view name) const {
        std::ostringstream bytes;
        bytes << std::ifstream(root_ / name, std::ios::binary).rdbuf();
        return bytes.str();
    }

    std::set<std::wstring> names() const {
        std::set<std::wstring> found;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            found.insert(entry.path().filename());
        return found;
    }

private:
    std::filesystem::path root_;
};
